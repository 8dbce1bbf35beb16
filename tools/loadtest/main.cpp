// vesk_loadtest: opens N Phoenix sockets to a vesk-server on loopback, plays M games at once
// between pairs of them (rooms, then the match channel, legal moves from the rules engine)
// and reports the connections held, moves per second and the move-echo latency.
//
//   vesk_loadtest [--host 127.0.0.1] [--port 4000] [--sockets 2000] [--games 500] [--seconds 30]
//
// The server needs enough coins per guest for the games played (a settings file with a
// large "starting_coins").
#include "rules/zeplogic/zeplogic.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace net       = boost::asio;
namespace beast     = boost::beast;
namespace http      = beast::http;
namespace websocket = beast::websocket;
using tcp           = net::ip::tcp;
using Json          = nlohmann::json;
using Clock         = std::chrono::steady_clock;

namespace {

struct Options {
  std::string host    = "127.0.0.1";
  std::string port    = "4000";
  int         sockets = 2000;
  int         games   = 500;
  int         seconds = 30;
};

struct Stats {
  long                moves = 0, gamesFinished = 0, errors = 0;
  std::vector<double> latencyMs;
  int                 open = 0, failed = 0;
};

void RaiseFileLimit(int needed) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t want = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(needed) + 256);
  if (limit.rlim_cur < want) {
    limit.rlim_cur = want;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// One guest token per socket, over one keep-alive HTTP connection.
std::vector<std::string> GuestTokens(const Options& o, int count) {
  net::io_context   ioc;
  tcp::resolver     resolver(ioc);
  beast::tcp_stream stream(ioc);
  stream.connect(resolver.resolve(o.host, o.port));
  std::vector<std::string> tokens;
  beast::flat_buffer       buffer;
  for (int i = 0; i < count; ++i) {
    http::request<http::string_body> req{http::verb::post, "/api/v1/guest/generate", 11};
    req.set(http::field::host, o.host);
    req.set(http::field::content_type, "application/json");
    req.body() = "{}";
    req.keep_alive(true);
    req.prepare_payload();
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    if (res.result_int() != 200) throw std::runtime_error("guest token refused: " + std::to_string(res.result_int()));
    tokens.push_back(Json::parse(res.body()).at("device_token").get<std::string>());
  }
  return tokens;
}

class Table;

class Conn : public std::enable_shared_from_this<Conn> {
 public:
  Conn(net::io_context& ioc, Stats& stats) : ws_(ioc), stats_(stats) {}

  void Open(const tcp::resolver::results_type& endpoints, const Options& o, const std::string& token,
            std::function<void(bool)> done) {
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
    beast::get_lowest_layer(ws_).async_connect(
        endpoints, [self = shared_from_this(), o, token, done](beast::error_code ec, const tcp::endpoint&) {
          if (ec) return done(false);
          beast::get_lowest_layer(self->ws_).expires_never();
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
          self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
          self->ws_.async_handshake(o.host, "/socket/websocket?vsn=2.0.0&token=" + token,
                                    [self, done](beast::error_code hec) {
                                      if (hec) return done(false);
                                      self->open_ = true;
                                      self->Read();
                                      done(true);
                                    });
        });
  }

  // The topic names its join reference: one join per topic at a time on a socket.
  void Send(const Json& key, const std::string& topic, const std::string& event, const Json& payload) {
    Json joinRef = key.is_null() ? Json() : Json(std::to_string(std::hash<std::string>{}(topic) % 1000000007u));
    Json frame   = Json::array({joinRef, std::to_string(++ref_), topic, event, payload});
    queue_.push_back(frame.dump());
    if (queue_.size() == 1) Write();
  }

  bool                                        open() const { return open_; }
  std::function<void(const Json& frame)>      onFrame;

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (self->open_) --self->stats_.open;
        self->open_ = false;
        return;
      }
      Json frame = Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
      self->buffer_.consume(self->buffer_.size());
      if (frame.is_array() && frame.size() == 5 && self->onFrame) self->onFrame(frame);
      self->Read();
    });
  }
  void Write() {
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->Write();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer                   buffer_;
  std::deque<std::string>              queue_;
  Stats&                               stats_;
  long                                 ref_  = 0;
  bool                                 open_ = false;
};

// Two sockets playing one game after another: open a room, enter it, play to the end.
class Table {
 public:
  Table(int index, std::shared_ptr<Conn> white, std::shared_ptr<Conn> black, Stats& stats, std::mt19937& rng)
      : index_(index), white_(std::move(white)), black_(std::move(black)), stats_(stats), rng_(rng) {
    white_->onFrame = [this](const Json& f) { OnFrame(true, f); };
    black_->onFrame = [this](const Json& f) { OnFrame(false, f); };
  }

  void Begin() {
    ++round_;
    room_ = "rooms:load-" + std::to_string(index_) + "-" + std::to_string(round_);
    Json meta = {{"id", room_.substr(6)}, {"name", "load"}, {"password", nullptr}, {"color", "white"},
                 {"rating", 0},          {"time_limit", 0}};
    white_->Send(room_, room_, "phx_join", {{"meta", meta}});
  }
  void Stop() { stopping_ = true; }

 private:
  void OnFrame(bool white, const Json& f) {
    const std::string& topic = f[2].get_ref<const std::string&>();
    const std::string& event = f[3].get_ref<const std::string&>();
    const Json&        body  = f[4];
    if (event == "phx_reply") {
      if (body.value("status", "") != "ok") {
        ++stats_.errors;
        return;
      }
      if (white && topic == room_ && !entered_) {
        entered_ = true;
        black_->Send(room_, room_, "phx_join", Json::object());
      }
      return;
    }
    if (event == "match_ready" && topic == room_ && white) {
      game_ = "matches:" + body["match"]["id"].get<std::string>();
      white_->Send(room_, room_, "phx_leave", Json::object());
      black_->Send(room_, room_, "phx_leave", Json::object());
      ZKGameMode   mode{eGameType_Online, eColor_White, 0};
      ZKGameState* s = ZKGameState_new(&mode, nullptr);
      state_         = *s;
      ZKGameState_delete(s);
      white_->Send(game_, game_, "phx_join", Json::object());
      black_->Send(game_, game_, "phx_join", Json::object());
      return;
    }
    if (topic != game_) return;
    if (event == "game_ready" && white) Move();
    if (event == "on_play" && white) {
      ZKMove m{};
      for (const Json& b : body["move"]["blocks"]) m.blocks[m.length++] = b.get<int>();
      if (ZKGameState_applyMove(&state_, &m) != ZK_OK) {
        ++stats_.errors;
        return;
      }
      ++stats_.moves;
      stats_.latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt_).count());
      if (state_.status == eGameStatus_Running) Move();
    }
    if (event == "game_ended" && white) {
      ++stats_.gamesFinished;
      white_->Send(game_, game_, "phx_leave", Json::object());
      black_->Send(game_, game_, "phx_leave", Json::object());
      game_.clear();
      entered_ = false;
      if (!stopping_) Begin();
    }
  }

  // The side to move sends a random legal move; its echo times the round trip.
  void Move() {
    ZKMoveList* list = ZKGameState_calculateMoves(&state_, nullptr);
    std::vector<const ZKMove*> moves;
    for (ZKMoveNode* n = list ? list->head : nullptr; n; n = n->link) moves.push_back(&n->move);
    if (moves.empty()) {
      ZKMoveList_free(list);
      return;
    }
    const ZKMove* pick = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng_)];
    Json blocks = Json::array();
    for (int i = 0; i < pick->length; ++i) blocks.push_back(pick->blocks[i]);
    ZKMoveList_free(list);
    auto& mover = ZKGameState_turnColor(&state_) == eColor_White ? white_ : black_;
    sentAt_     = Clock::now();
    mover->Send(game_, game_, "play", {{"blocks", blocks}});
  }

  int                   index_;
  std::shared_ptr<Conn> white_, black_;
  Stats&                stats_;
  std::mt19937&         rng_;
  int                   round_ = 0;
  std::string           room_, game_;
  bool                  entered_ = false, stopping_ = false;
  ZKGameState           state_{};
  Clock::time_point     sentAt_;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view arg = argv[i], value = argv[i + 1];
    auto number = [&](int& out) {
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
      return ec == std::errc() && p == value.data() + value.size() && out > 0;
    };
    if (arg == "--host") o.host = value;
    else if (arg == "--port") o.port = value;
    else if (arg == "--sockets") { if (!number(o.sockets)) return false; }
    else if (arg == "--games") { if (!number(o.games)) return false; }
    else if (arg == "--seconds") { if (!number(o.seconds)) return false; }
    else return false;
  }
  return argc % 2 == 1 && o.games * 2 <= o.sockets;
}

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::cerr << "usage: vesk_loadtest [--host H] [--port P] [--sockets N] [--games M] [--seconds S]  (2M <= N)\n";
    return 2;
  }
  RaiseFileLimit(o.sockets);
  try {
    auto t0     = Clock::now();
    auto tokens = GuestTokens(o, o.sockets);
    std::cout << "guests: " << tokens.size() << " in "
              << std::chrono::duration<double>(Clock::now() - t0).count() << " s" << std::endl;

    net::io_context ioc;
    Stats           stats;
    auto            endpoints = tcp::resolver(ioc).resolve(o.host, o.port);
    std::vector<std::shared_ptr<Conn>> conns;
    int pending = o.sockets;
    t0          = Clock::now();
    for (int i = 0; i < o.sockets; ++i) {
      auto c = std::make_shared<Conn>(ioc, stats);
      conns.push_back(c);
      c->Open(endpoints, o, tokens[static_cast<std::size_t>(i)], [&](bool ok) {
        ok ? ++stats.open : ++stats.failed;
        --pending;
      });
    }
    while (pending > 0 && ioc.run_one()) {
    }
    std::cout << "sockets: " << stats.open << " open, " << stats.failed << " failed in "
              << std::chrono::duration<double>(Clock::now() - t0).count() << " s" << std::endl;

    std::mt19937                        rng(12345);
    std::vector<std::unique_ptr<Table>> tables;
    for (int g = 0; g < o.games; ++g) {
      tables.push_back(std::make_unique<Table>(g, conns[2 * g], conns[2 * g + 1], stats, rng));
      tables.back()->Begin();
    }
    // Idle sockets keep their connection with heartbeats, as clients do.
    net::steady_timer heartbeat(ioc);
    std::function<void()> beat = [&] {
      for (std::size_t i = 2 * static_cast<std::size_t>(o.games); i < conns.size(); ++i)
        if (conns[i]->open()) conns[i]->Send(nullptr, "phoenix", "heartbeat", Json::object());
      heartbeat.expires_after(std::chrono::seconds(10));
      heartbeat.async_wait([&](beast::error_code ec) {
        if (!ec) beat();
      });
    };
    beat();

    auto start = Clock::now();
    auto end   = start + std::chrono::seconds(o.seconds);
    while (Clock::now() < end) ioc.run_for(std::chrono::milliseconds(100));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    long   moves   = stats.moves;
    for (auto& t : tables) t->Stop();
    heartbeat.cancel();

    std::vector<double> lat = stats.latencyMs;
    std::printf("connections held: %d of %d\n", stats.open, o.sockets);
    std::printf("games: %d concurrent, %ld finished in %.1f s\n", o.games, stats.gamesFinished, elapsed);
    std::printf("moves: %ld (%.0f per second)\n", moves, static_cast<double>(moves) / elapsed);
    std::printf("move echo latency: p50 %.2f ms, p99 %.2f ms\n", Percentile(lat, 0.50), Percentile(lat, 0.99));
    std::printf("errors: %ld\n", stats.errors);
    std::fflush(stdout);
    std::_Exit(stats.open == o.sockets && stats.errors == 0 ? 0 : 1);
  } catch (const std::exception& e) {
    std::cerr << "vesk_loadtest: " << e.what() << "\n";
    return 1;
  }
}
