#include "app/persistence/Settings.h"

#include "net/records/RecordCodec.h"

// Found by the codec through the record's namespace, so not in an unnamed one.
template <class R, class F>
  requires QXNetwork::codec::Is<R, Settings>
void Members(R& r, F&& f) {
  f("version", r.version);
  f("didSelectLanguage", r.didSelectLanguage);
  f("musicVolume", r.musicVolume);
  f("sfxVolume", r.sfxVolume);
  f("themeId", r.themeId);
}

namespace {

// Every member starts at its zero value, so missing members stay zero.
Settings Zero() {
  Settings s;
  s.version = 0;
  s.musicVolume = 0.0f;
  s.sfxVolume = 0.0f;
  s.themeId.reset();
  return s;
}

}  // namespace

const Settings& Settings::defaultSettings() {
  static const Settings defaults{};
  return defaults;
}

QXNetwork::Json ToJson(const Settings& settings) { return QXNetwork::codec::Write(settings); }

void FromJson(const QXNetwork::Json& json, Settings& settings) {
  Settings read = Zero();
  QXNetwork::codec::Reader{}.Value(json, read, "$");
  settings = read;
}

std::string ToString(const Settings& settings) { return QXNetwork::codec::Text(settings); }
