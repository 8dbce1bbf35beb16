/*
 * Turns the argument strings into a CommandLine value in one left-to-right pass. An option that
 * takes a value consumes the next argument whatever it looks like, so "--data-dir --headless"
 * names a directory. The first bad argument ends the pass with an error text, and success is an
 * empty optional. A repeated option keeps its later value, while --set gathers pairs by key. No
 * file is opened and no setting key is checked here.
 */
#include "app/CommandLine.h"

namespace {

bool ParseCount(const std::string& text, std::uint64_t& out) {
  // Eighteen digits stay below 10^18, so the multiplication below cannot overflow 64 bits. Leading
  // zeros count toward the limit.
  if (text.empty() || text.size() > 18) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Written only on success, so a failed parse leaves the caller's value as it was.
  out = value;
  return true;
}

}  // namespace

std::string CommandLine::Usage() {
  return "usage: vesk [--headless] [--data-dir DIR] [--settings FILE] [--set KEY=VALUE]... [--frames N]\n"
         "            [--quit-after-ms N] [--script FILE] [--size WxH] [--export-pdn FILE] [--review FILE.pdn]\n"
         "  --headless        no window and no audio device\n"
         "  --data-dir DIR    keep preferences and other files in DIR\n"
         "  --settings FILE   read settings from FILE (a JSON object)\n"
         "  --set KEY=VALUE   override one setting; keys: api_scheme, api_host, ws_scheme, ws_host,\n"
         "                    support_email, website_url, log_host, log_port, skippable_ads,\n                    url_opener\n"
         "  --frames N        run N frames, then quit\n"
         "  --quit-after-ms N quit after N milliseconds\n"
         "  --size WxH        window size (headless: screen size), e.g. 800x600\n"
         "  --script FILE     run a script (wait, frames, press, tap, type, key, screenshot, dump,\n"
         "                    expect, quit); the exit status is the script's\n"
         "  --export-pdn FILE write the running (saved) or the last finished game as PDN, then quit\n"
         "  --review FILE.pdn open a PDN game record in the review screen\n";
}

std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
  out = CommandLine{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps `i` onto the value, so the loop does not read it again as an option.
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--data-dir") {
      if (!value(v) || v.empty()) return "--data-dir needs a directory";
      out.dataDir = v;
    } else if (arg == "--settings") {
      if (!value(v) || v.empty()) return "--settings needs a file";
      out.settingsFile = v;
    } else if (arg == "--set") {
      if (!value(v)) return "--set needs KEY=VALUE";
      // Splits at the first '=', so the value may hold more of them: "url_opener=a=b" gives the
      // key "url_opener" and the value "a=b". An empty value passes, an empty key does not.
      std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return "--set needs KEY=VALUE, got \"" + v + "\"";
      out.overrides[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (arg == "--frames") {
      // Zero is refused because it is the field's mark for running until quit.
      if (!value(v) || !ParseCount(v, out.frames) || out.frames == 0) return "--frames needs a positive number";
    } else if (arg == "--export-pdn") {
      if (!value(v) || v.empty()) return "--export-pdn needs a file";
      out.exportPdn = v;
    } else if (arg == "--review") {
      if (!value(v) || v.empty()) return "--review needs a PDN file";
      out.review = v;
    } else if (arg == "--script") {
      if (!value(v) || v.empty()) return "--script needs a file";
      out.script = v;
    } else if (arg == "--quit-after-ms") {
      // Zero is accepted here: the optional already tells a given limit from none.
      std::uint64_t ms = 0;
      if (!value(v) || !ParseCount(v, ms)) return "--quit-after-ms needs a number";
      out.quitAfterMs = ms;
    } else if (arg == "--size") {
      std::uint64_t w = 0, h = 0;
      // "800x600" splits at index 3 into 800 and 600. A missing value gives npos too, so one
      // message covers both cases, and a second 'x' fails as a non-digit in ParseCount. The upper
      // bound keeps the casts to int lossless.
      const std::size_t x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseCount(v.substr(0, x), w) || !ParseCount(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 16384 || h > 16384)
        return "--size needs WIDTHxHEIGHT between 64 and 16384, e.g. 1280x720";
      out.size = std::pair{static_cast<int>(w), static_cast<int>(h)};
    } else {
      return "unknown option \"" + arg + "\"";
    }
  }
  return std::nullopt;
}
