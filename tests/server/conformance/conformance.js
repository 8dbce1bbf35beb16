// Conformance run: vesk-server on a free loopback port, driven by the official Phoenix
// JS client for the protocol and by a raw WebSocket for what a well-behaved client never sends.
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert/strict');
const WebSocket = require('ws');
const { Socket } = require('phoenix');

const serverBin = process.argv[2];
const movesBin = process.argv[3];
if (!serverBin || !movesBin) {
  console.error('usage: node conformance.js PATH_TO_VESK_SERVER PATH_TO_MOVES_TOOL');
  process.exit(2);
}

// The client has no option to switch its heartbeat off; a transport that says so does.
class QuietWebSocket extends WebSocket {
  constructor(...args) {
    super(...args);
    this.skipHeartbeat = true;
  }
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vesk-conformance-'));
const settingsFile = path.join(tmp, 'settings.json');
const DAILY = { stack: 10, interval: 1, stacks: 6 };
const AD_REWARD = 25;
fs.writeFileSync(settingsFile, JSON.stringify({
  configuration: {
    daily_reward: { stack_value: { coins: DAILY.stack }, max_stacks: DAILY.stacks, interval: DAILY.interval },
    video_ads: { reward: { coins: AD_REWARD } },
  },
  starting_coins: 500,
  ranked_time_limit_seconds: 0,
}));

let server;
let base;
const sockets = [];

function fail(message) {
  console.error('FAILED: ' + message);
  cleanup(1);
}

function cleanup(code) {
  for (const s of sockets) s.disconnect();
  if (server && server.exitCode === null) server.kill('SIGKILL');
  fs.rmSync(tmp, { recursive: true, force: true });
  process.exit(code);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('timed out: ' + what)), ms); }),
  ]).finally(() => clearTimeout(timer));
}

function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn(serverBin, ['--port', '0', '--db', path.join(tmp, 'server.db'), '--settings', settingsFile],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const nl = out.indexOf('\n');
      if (nl < 0) return;
      const m = /^listening on ([0-9.]+):(\d+)$/.exec(out.slice(0, nl));
      if (!m) return reject(new Error('unexpected first line: ' + out.slice(0, nl)));
      resolve({ host: m[1], port: Number(m[2]) });
    });
    server.on('exit', (code) => reject(new Error('server exited early with ' + code)));
  });
}

async function post(pathname, body) {
  const res = await fetch(base.http + pathname, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body,
  });
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch (_) { /* not JSON */ }
  return { status: res.status, json, text };
}

async function guestToken() {
  const r = await post('/api/v1/guest/generate', '{}');
  assert.equal(r.status, 200);
  assert.match(r.json.device_token, /^[0-9a-f]{64}$/);
  return r.json.device_token;
}

function connect(token) {
  const socket = new Socket(base.ws + '/socket', {
    transport: QuietWebSocket,
    params: { token },
    timeout: 10000,
    reconnectAfterMs: () => 3600000,
    rejoinAfterMs: () => 3600000,
  });
  sockets.push(socket);
  return withTimeout(new Promise((resolve, reject) => {
    socket.onOpen(() => resolve(socket));
    socket.onError((e) => reject(new Error('socket error ' + (e && e.message))));
    socket.connect();
  }), 5000, 'socket open');
}

// Joins and collects every server event of the channel from the start.
function join(socket, topic, params) {
  const channel = socket.channel(topic, params);
  const events = [];
  // Every server event of the topic, whatever its name.
  const trigger = channel.trigger.bind(channel);
  channel.trigger = (ev, payload, ref, joinRef) => {
    if (!ev.startsWith('phx_') && !ev.startsWith('chan_reply_')) events.push({ ev, payload });
    return trigger(ev, payload, ref, joinRef);
  };
  channel.onError(() => channel.leave());
  const result = withTimeout(new Promise((resolve) => {
    channel.join()
      .receive('ok', (response) => resolve({ status: 'ok', response }))
      .receive('error', (response) => { channel.leave(); resolve({ status: 'error', response }); })
      .receive('timeout', () => resolve({ status: 'timeout' }));
  }), 5000, 'join ' + topic);
  return result.then((r) => ({ ...r, channel, events }));
}

function push(channel, event, payload) {
  return withTimeout(new Promise((resolve) => {
    channel.push(event, payload || {})
      .receive('ok', (response) => resolve({ status: 'ok', response }))
      .receive('error', (response) => resolve({ status: 'error', response }))
      .receive('timeout', () => resolve({ status: 'timeout' }));
  }), 5000, 'push ' + event);
}

async function waitFor(events, ev, predicate = () => true) {
  for (let i = 0; i < 100; ++i) {
    const found = events.find((e) => e.ev === ev && predicate(e.payload));
    if (found) return found.payload;
    await sleep(20);
  }
  throw new Error('no ' + ev + ' arrived');
}

// A raw socket for frames the Phoenix client would never send.
function raw(token) {
  return withTimeout(new Promise((resolve, reject) => {
    const ws = new WebSocket(base.ws + '/socket/websocket?token=' + token + '&vsn=2.0.0');
    const frames = [];
    ws.on('message', (data, isBinary) => { if (!isBinary) frames.push(JSON.parse(data.toString())); });
    ws.on('open', () => resolve({ ws, frames }));
    ws.on('error', reject);
  }), 5000, 'raw socket');
}

async function replyTo(conn, ref) {
  for (let i = 0; i < 100; ++i) {
    const f = conn.frames.find((x) => x[1] === ref && x[3] === 'phx_reply');
    if (f) return f[4];
    await sleep(20);
  }
  throw new Error('no reply to ' + ref);
}

function closed(ws) {
  return withTimeout(new Promise((resolve) => {
    if (ws.readyState === WebSocket.CLOSED) return resolve();
    ws.on('close', (code) => resolve(code));
  }), 5000, 'socket close');
}

async function stillServing(token) {
  const conn = await raw(token);
  conn.ws.send(JSON.stringify([null, 'hb', 'phoenix', 'heartbeat', {}]));
  assert.equal((await replyTo(conn, 'hb')).status, 'ok');
  conn.ws.close();
}

const steps = [];
const step = (name, fn) => steps.push({ name, fn });
const state = {};

step('unknown token is refused with 403 on the upgrade', async () => {
  const status = await withTimeout(new Promise((resolve) => {
    const ws = new WebSocket(base.ws + '/socket/websocket?token=' + 'f'.repeat(64) + '&vsn=2.0.0');
    ws.on('unexpected-response', (req, res) => { resolve(res.statusCode); req.destroy(); });
    ws.on('open', () => { ws.close(); resolve('opened'); });
    ws.on('error', () => {});
  }), 5000, '403');
  assert.equal(status, 403);
});

step('guest token over HTTP, verify keeps it, bad JSON is 400', async () => {
  state.token = await guestToken();
  const same = await post('/api/v1/guest/verify', JSON.stringify({ token: state.token }));
  assert.equal(same.status, 200);
  assert.equal(same.json.device_token, state.token);
  const fresh = await post('/api/v1/guest/verify', JSON.stringify({ token: 'a'.repeat(64) }));
  assert.equal(fresh.status, 200);
  assert.notEqual(fresh.json.device_token, 'a'.repeat(64));
  assert.equal((await post('/api/v1/guest/generate', '{oops')).status, 400);
  assert.equal((await post('/api/v1/guest/verify', '{}')).status, 400);
});

step('first join on global:unknown gets 103 with the profile uid', async () => {
  state.socket = await connect(state.token);
  const r = await join(state.socket, 'global:unknown', { version: 4 });
  assert.equal(r.status, 'error');
  assert.equal(r.response.code, 103);
  assert.match(r.response.info.profile_uid, /^[0-9a-f-]{36}$/);
  state.profileUid = r.response.info.profile_uid;
  state.topic = 'global:' + state.profileUid;
});

step('an old client version gets 101', async () => {
  const r = await join(state.socket, state.topic, { version: 3 });
  assert.equal(r.status, 'error');
  assert.equal(r.response.code, 101);
});

step('join pushes account, profile, configuration, costs and leaderboard', async () => {
  const r = await join(state.socket, state.topic, { version: 4 });
  assert.equal(r.status, 'ok');
  state.global = r;
  const account = (await waitFor(r.events, 'on_account_data')).account;
  assert.equal(account.guest, true);
  assert.match(account.username, /^Guest/);
  assert.deepEqual(Object.keys(account), ['uid', 'username', 'guest', 'auth']);
  const profile = (await waitFor(r.events, 'on_profile_data')).profile;
  assert.equal(profile.uid, state.profileUid);
  assert.equal(profile.coins, 500);
  assert.equal(typeof profile.daily_reward_timestamp, 'string');
  state.coins = profile.coins;
  const configuration = await waitFor(r.events, 'on_configuration');
  assert.deepEqual(configuration.daily_reward,
    { stack_value: { coins: DAILY.stack }, max_stacks: DAILY.stacks, interval: DAILY.interval });
  assert.deepEqual(configuration.rankings, [400, 1200, 2000, 3300]);
  const costs = await waitFor(r.events, 'on_costs_data');
  assert.equal(costs.game.ranked.coins, 60);
  const board = await waitFor(r.events, 'on_leaderboard');
  assert.ok(Array.isArray(board.global.entries));
  assert.equal(board.user.global.username, account.username);
});

step('metrics is answered with on_metrics', async () => {
  const r = await push(state.global.channel, 'metrics');
  assert.equal(r.status, 'ok');
  const metrics = await waitFor(state.global.events, 'on_metrics');
  assert.equal(metrics.ranked, 0);  // nobody is searching
  assert.equal(metrics.rooms, 0);
});

step('claim_daily_reward credits the stacks and sends the new profile', async () => {
  await sleep(2100);  // two one-second stacks in this run's settings
  const r = await push(state.global.channel, 'claim_daily_reward');
  assert.equal(r.status, 'ok');
  const credited = r.response.coins;
  assert.ok(credited >= 2 * DAILY.stack && credited % DAILY.stack === 0, 'credited ' + credited);
  const profile = (await waitFor(state.global.events, 'on_profile_data', (p) => p.profile.coins !== state.coins))
    .profile;
  assert.equal(profile.coins, state.coins + credited);
  state.coins = profile.coins;
});

step('watched_video_ad credits an id once', async () => {
  const uid = '0f8fad5b-d9cb-469f-a165-70867728950e';
  const first = await push(state.global.channel, 'watched_video_ad', { uid });
  assert.equal(first.status, 'ok');
  const profile = (await waitFor(state.global.events, 'on_profile_data',
    (p) => p.profile.coins === state.coins + AD_REWARD)).profile;
  state.coins = profile.coins;
  const again = await push(state.global.channel, 'watched_video_ad', { uid });
  assert.equal(again.status, 'ok');
  assert.equal(again.response.credited, false);
  const bad = await push(state.global.channel, 'watched_video_ad', { uid: 42 });
  assert.equal(bad.status, 'error');
});

step('profile_update refuses a bad name with 111 and takes a good one', async () => {
  for (const username of ['ab', 'has space', 'x'.repeat(17), 'GuestName', 42]) {
    const r = await push(state.global.channel, 'profile_update', { username });
    assert.equal(r.status, 'error', String(username));
    assert.equal(r.response.code, 111, String(username));
  }
  const ok = await push(state.global.channel, 'profile_update', { username: 'Conformer' });
  assert.equal(ok.status, 'ok');
  await waitFor(state.global.events, 'on_account_data', (p) => p.account.username === 'Conformer');
});

step('offline_stats is added to the profile and acknowledged', async () => {
  const stats = { level0: { wins: 3, loses: 1 }, level4: { wins: 0, loses: 2 } };
  const r = await push(state.global.channel, 'offline_stats', { offline_stats: stats });
  assert.equal(r.status, 'ok');
  const profile = (await waitFor(state.global.events, 'on_profile_data',
    (p) => p.profile.offline_stats.level0.wins === 3)).profile;
  assert.deepEqual(profile.offline_stats.level4, { wins: 0, loses: 2 });
  const bad = await push(state.global.channel, 'offline_stats', { offline_stats: { level0: { wins: -1 } } });
  assert.equal(bad.status, 'error');
});

step('an unknown event gets an error reply and the channel stays', async () => {
  const r = await push(state.global.channel, 'teleport', {});
  assert.equal(r.status, 'error');
  assert.equal((await push(state.global.channel, 'metrics')).status, 'ok');
});

step('registration on the portal makes the pushed account registered', async () => {
  // The game trades its token for a one-time code; the link carries only the code.
  const issued = await fetch(base.http + '/api/v1/portal/code', { method: 'POST', body: JSON.stringify({ token: state.token }) });
  assert.equal(issued.status, 200);
  const { code } = await issued.json();
  assert.equal((await fetch(base.http + '/portal?token=' + state.token)).status, 403);
  const entry = await fetch(base.http + '/portal?code=' + code, { redirect: 'manual' });
  assert.equal(entry.status, 303);
  assert.equal((await fetch(base.http + '/portal?code=' + code, { redirect: 'manual' })).status, 403);
  const cookie = entry.headers.get('set-cookie').split(';')[0];
  const page = await fetch(base.http + '/portal', { headers: { cookie } });
  assert.equal(page.status, 200);
  const html = await page.text();
  assert.match(html, /<form method="post" action="\/portal"/);
  assert.ok(!html.includes(state.token));
  const csrf = html.match(/name="csrf" value="([0-9a-f]+)"/)[1];
  const form = new URLSearchParams({
    csrf, action: 'register', username: 'Registered1', email: 'reg@example.org',
    password: 'long enough password', password_confirm: 'long enough password',
  });
  const res = await fetch(base.http + '/portal', { method: 'POST', body: form, headers: { cookie } });
  assert.equal(res.status, 200, await res.clone().text());
  const account = (await waitFor(state.global.events, 'on_account_data', (p) => p.account.guest === false)).account;
  assert.equal(account.username, 'Registered1');
  assert.equal(account.auth.email, 'reg@example.org');
});

step('malformed, binary, invalid UTF-8 and oversized frames are refused; the server keeps serving', async () => {
  const conn = await raw(state.token);
  conn.ws.send('not json at all');
  conn.ws.send(Buffer.from([1, 2, 3]), { binary: true });
  conn.ws.send(JSON.stringify(['1', 'm1', state.topic, 'phx_join', 'not an object']));
  assert.equal((await replyTo(conn, 'm1')).response.reason, 'malformed payload');
  conn.ws.send(JSON.stringify(['1', 'm2', 'nowhere:1', 'phx_join', {}]));
  assert.equal((await replyTo(conn, 'm2')).response.reason, 'unmatched topic');
  conn.ws.send(JSON.stringify([null, 'm3', 'phoenix', 'heartbeat', {}]));
  assert.equal((await replyTo(conn, 'm3')).status, 'ok');

  // Join flood: every join is answered, none is admitted, the socket stays usable.
  for (let i = 0; i < 60; ++i) conn.ws.send(JSON.stringify([String(i), 'f' + i, state.topic + ':x' + i, 'phx_join', {}]));
  conn.ws.send(JSON.stringify(['j', 'fj', state.topic, 'phx_join', { version: 4 }]));
  assert.equal((await replyTo(conn, 'fj')).status, 'ok');
  for (let i = 0; i < 60; ++i) assert.equal((await replyTo(conn, 'f' + i)).status, 'error');
  conn.ws.close();

  const huge = await raw(state.token);
  huge.ws.send(JSON.stringify(['1', 'h', state.topic, 'metrics', { pad: 'x'.repeat(200000) }]));
  await closed(huge.ws);

  const broken = await raw(state.token);
  broken.ws.send(Buffer.from([0x5b, 0x22, 0xff, 0xfe, 0x22, 0x5d]), { binary: false });
  await closed(broken.ws);

  const flood = [];
  for (let i = 0; i < 50; ++i) flood.push(post('/api/v1/guest/generate', 'x'.repeat(i)));
  for (const r of await Promise.all(flood)) assert.ok(r.status === 200 || r.status === 400);
  const big = await post('/api/v1/guest/verify', JSON.stringify({ token: 'a'.repeat(100000) }));
  assert.equal(big.status, 413);

  await stillServing(state.token);
  assert.equal((await push(state.global.channel, 'metrics')).status, 'ok');
});


// Online play: two players through matchmaking, a whole game, chat, a declined draw offer,
// a rematch, a spectator following along, rooms with and without a password.
async function player() {
  const token = await guestToken();
  const socket = await connect(token);
  const probe = await join(socket, 'global:probe', { version: 4 });
  const uid = probe.response.info.profile_uid;
  const global = await join(socket, 'global:' + uid, { version: 4 });
  assert.equal(global.status, 'ok');
  return { token, socket, uid, global };
}

function count(events, ev) { return events.filter((e) => e.ev === ev).length; }

step('two players are matched by the ranked queue and get the same game', async () => {
  state.p1 = await player();
  state.p2 = await player();
  state.l1 = await join(state.p1.socket, 'matchmaking:lobby');
  state.l2 = await join(state.p2.socket, 'matchmaking:lobby');
  assert.equal((await push(state.l1.channel, 'start', { queue: 'ranked' })).status, 'ok');
  const metrics = await push(state.p2.global.channel, 'metrics');
  assert.equal(metrics.status, 'ok');
  assert.equal((await waitFor(state.p2.global.events, 'on_metrics', (m) => m.ranked === 1)).ranked, 1);
  assert.equal((await push(state.l2.channel, 'start', { queue: 'ranked' })).status, 'ok');
  const f1 = await waitFor(state.l1.events, 'match_found');
  const f2 = await waitFor(state.l2.events, 'match_found');
  assert.equal(f1.id, f2.id);
  const s1 = await join(state.p1.socket, 'matchmaking:' + f1.id);
  const s2 = await join(state.p2.socket, 'matchmaking:' + f2.id);
  assert.equal(s1.status, 'ok');
  assert.equal(s2.status, 'ok');
  const m1 = (await waitFor(s1.events, 'match_ready')).match;
  const m2 = (await waitFor(s2.events, 'match_ready')).match;
  assert.deepEqual(m1, m2);
  assert.deepEqual(new Set([m1.white_player.uid, m1.black_player.uid]), new Set([state.p1.uid, state.p2.uid]));
  assert.equal(m1.cost.coins, 60);
  state.game = m1;
  s1.channel.leave();
  s2.channel.leave();
  state.l1.channel.leave();
  state.l2.channel.leave();
});

async function playGame(game, white, black, watcher) {
  const topic = 'matches:' + game.id;
  const w = await join(white.socket, topic);
  const b = await join(black.socket, topic);
  assert.equal(w.status, 'ok');
  assert.equal(b.status, 'ok');
  await waitFor(w.events, 'game_ready');
  await waitFor(b.events, 'game_ready');
  const whole = JSON.parse(execFileSync(movesBin, ['11']).toString());
  assert.notEqual(whole.status, 0);
  const moves = whole.moves;
  let spectator = null;
  for (let i = 0; i < moves.length; ++i) {
    const mover = i % 2 === 0 ? w : b;
    const other = i % 2 === 0 ? b : w;
    if (i === 2 && watcher) {
      spectator = await join(watcher.socket, 'spectator:' + game.id);
      assert.equal(spectator.status, 'ok');
      const position = await waitFor(spectator.events, 'game_state');
      assert.equal(position.turn, 2);
    }
    if (i === 3) {
      // A draw offer, declined by the other side playing on.
      assert.equal((await push(other.channel, 'tie')).status, 'ok');
      await waitFor(mover.events, 'tie_proposed');
    }
    if (i === 5) {
      assert.equal((await push(mover.channel, 'chat', { message: ' hello there ', timestamp: new Date().toISOString() })).status, 'ok');
      for (const side of [w, b]) {
        const line = await waitFor(side.events, 'on_chat');
        assert.equal(line.chat.message, 'hello there');
        assert.equal(line.player.uid, i % 2 === 0 ? white.uid : black.uid);
      }
    }
    const r = await push(mover.channel, 'play', { blocks: moves[i] });
    assert.equal(r.status, 'ok', 'move ' + i + ' ' + JSON.stringify(r));
    if (i === 3) await waitFor(other.events, 'tie_declined');
    await waitFor(other.events, 'on_play', () => count(other.events, 'on_play') === i + 1);
  }
  const rw = (await waitFor(w.events, 'game_ended')).result;
  const rb = (await waitFor(b.events, 'game_ended')).result;
  return { w, b, rw, rb, moves, spectator, whole };
}

step('a whole game is refereed to its result, with chat, a declined draw offer and a watcher', async () => {
  const white = state.game.white_player.uid === state.p1.uid ? state.p1 : state.p2;
  const black = white === state.p1 ? state.p2 : state.p1;
  state.watcher = await player();
  const lobby = await join(state.watcher.socket, 'spectator:lobby');
  assert.equal((await push(lobby.channel, 'list')).status, 'ok');
  const list = await waitFor(lobby.events, 'game_list');
  assert.ok(list.games.some((g) => g.id === state.game.id));
  assert.equal((await join(state.watcher.socket, 'spectator:nothing-here')).response.code, 501);

  const played = await playGame(state.game, white, black, state.watcher);
  const expected = played.whole.status === 2 ? ['draw', 'draw']
    : (played.moves.length % 2 === 1 ? ['won', 'lost'] : ['lost', 'won']);
  assert.deepEqual([played.rw.status, played.rb.status], expected);
  assert.equal(played.rw.coins_delta + played.rb.coins_delta, 0);
  assert.equal(played.rw.rematch_available, true);
  if (expected[0] !== 'draw') assert.ok(played.rw.rating_delta * played.rb.rating_delta < 0);

  // The watcher saw the moves from its join on, in order, and the end.
  const seen = played.spectator.events.filter((e) => e.ev === 'on_play').map((e) => e.payload.move.blocks);
  assert.deepEqual(seen, played.moves.slice(2));
  const end = await waitFor(played.spectator.events, 'game_ended');
  assert.equal(end.result, expected[0] === 'draw' ? 'draw' : expected[0] === 'won' ? 'white_player' : 'black_player');
  await waitFor(lobby.events, 'game_removed', (p) => p.game_id === state.game.id);
  state.played = played;
  lobby.channel.leave();
});

step('a rematch is asked, told to the opponent and made into a new game', async () => {
  const { w, b } = state.played;
  assert.equal((await push(w.channel, 'rematch')).status, 'ok');
  await waitFor(b.events, 'rematch_requested');
  assert.equal((await push(b.channel, 'rematch')).status, 'ok');
  const fw = await waitFor(w.events, 'rematch_fulfilled');
  const fb = await waitFor(b.events, 'rematch_fulfilled');
  assert.equal(fw.game_id, fb.game_id);
  assert.notEqual(fw.game_id, state.game.id);
  const again = await push(w.channel, 'rematch');
  assert.equal(again.status, 'error');
  assert.equal(again.response.code, 302);
  const next = await join(state.p1.socket, 'matches:' + fw.game_id);
  assert.equal(next.status, 'ok');
  assert.equal((await join(state.watcher.socket, 'matches:' + fw.game_id)).status, 'error');
  w.channel.leave();
  b.channel.leave();
  next.channel.leave();
});

step('rooms: listed without passwords, a wrong password is 206, entering starts the game', async () => {
  const opener = state.p1;
  const joiner = state.p2;
  const lobby = await join(state.watcher.socket, 'rooms:lobby');
  const open = await join(opener.socket, 'rooms:open-room',
    { meta: { id: 'open-room', name: 'Open', password: null, color: 'black', rating: 0, time_limit: 30 } });
  assert.equal(open.status, 'ok');
  const locked = await join(opener.socket, 'rooms:locked-room',
    { meta: { id: 'locked-room', name: 'Locked', password: 's3cret', color: 'white', rating: 0, time_limit: 30 } });
  assert.equal(locked.status, 'ok');
  assert.equal((await join(joiner.socket, 'rooms:open-room',
    { meta: { id: 'open-room', name: 'x', password: null, color: 'white', rating: 0, time_limit: 30 } })).response.code, 203);
  await waitFor(lobby.events, 'room_opened', (p) => p.room.id === 'locked-room');
  assert.equal((await push(lobby.channel, 'list')).status, 'ok');
  const rooms = (await waitFor(lobby.events, 'room_list')).rooms;
  assert.equal(rooms.length, 2);
  assert.ok(!JSON.stringify(rooms).includes('s3cret'));
  assert.equal(rooms.find((r) => r.id === 'locked-room').password, '***');
  assert.equal(rooms.find((r) => r.id === 'open-room').password, null);

  assert.equal((await join(joiner.socket, 'rooms:locked-room', { password: 'wrong' })).response.code, 206);
  assert.equal((await join(joiner.socket, 'rooms:no-room')).response.code, 202);
  // The opener's own room, from a second socket (a second join on the same one replaces the first).
  const second = await connect(opener.token);
  assert.equal((await join(second, 'rooms:open-room')).response.code, 205);
  const entered = await join(joiner.socket, 'rooms:locked-room', { password: 's3cret' });
  assert.equal(entered.status, 'ok');
  const m1 = (await waitFor(entered.events, 'match_ready')).match;
  const m2 = (await waitFor(locked.events, 'match_ready')).match;
  assert.deepEqual(m1, m2);
  assert.equal(m1.white_player.uid, opener.uid);
  assert.equal(m1.time_limit, 30);
  await waitFor(lobby.events, 'room_filled', (p) => p.room_id === 'locked-room');
  assert.equal((await join(state.watcher.socket, 'rooms:locked-room', { password: 's3cret' })).response.code, 204);

  const plain = await join(joiner.socket, 'rooms:open-room');
  assert.equal(plain.status, 'ok');
  const m3 = (await waitFor(plain.events, 'match_ready')).match;
  assert.equal(m3.black_player.uid, opener.uid);
  await waitFor(lobby.events, 'room_filled', (p) => p.room_id === 'open-room');
});

async function main() {
  try {
    const addr = await withTimeout(startServer(), 15000, 'server start');
    base = { http: `http://${addr.host}:${addr.port}`, ws: `ws://${addr.host}:${addr.port}` };
    for (const s of steps) {
      try {
        await s.fn();
        console.log('ok - ' + s.name);
      } catch (e) {
        fail(s.name + ': ' + (e && e.stack ? e.stack : e));
        return;
      }
    }
    for (const s of sockets) s.disconnect();
    sockets.length = 0;
    const exit = new Promise((resolve) => server.on('exit', (code, signal) => resolve({ code, signal })));
    server.kill('SIGTERM');
    const { code } = await withTimeout(exit, 10000, 'server stop');
    assert.equal(code, 0, 'server exit code');
    console.log('ok - server stops cleanly on SIGTERM');
    cleanup(0);
  } catch (e) {
    fail(e && e.stack ? e.stack : String(e));
  }
}

main();
