// Browser test of the web build, in Debian's chromium through puppeteer-core: at three page sizes (two
// phone shapes with touch, one desktop with the mouse) it waits for the home screen, taps through to a
// ClassicEasy level, links every pair by touching its two tiles where they are drawn, checks the score,
// reloads and finds the level's record kept, and on the phones drags the Journey map by touch. At one
// phone size it opens each other mode and a Journey room through their buttons and links a pair in each
// by touch. With storage refused as in private browsing, it checks the lasting notice, plays on and
// pauses when the tab is hidden. On the desktop size, two clicks that reach the game in one frame link a
// pair. Screenshots go to the output folder.
// Usage: node test-web.js SITE_DIR OUT_DIR
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [site, outDir] = process.argv.slice(2);
if (!site || !outDir) {
  console.error("usage: node test-web.js SITE_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const sizes = [
  { name: "phone-portrait", width: 390, height: 844, scale: 3, touch: true },
  { name: "phone-landscape", width: 844, height: 390, scale: 3, touch: true },
  { name: "desktop", width: 1280, height: 720, scale: 1, touch: false },
];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
    s.on("error", reject);
  });
}

// The same server `make serve-web` runs.
async function serve(port) {
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", site],
                       { stdio: "ignore" });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); resolve(true); });
      c.on("error", () => resolve(false));
    });
    if (up) return server;
    await sleep(100);
  }
  server.kill();
  throw new Error("the page server did not start");
}

class Failure extends Error {}

class Session {
  constructor(page, size) {
    this.page = page;
    this.size = size;
    this.cdp = null;
  }

  async command(line) {
    const text = await this.page.evaluate((l) => window.pairo.command(l), line);
    const reply = JSON.parse(text);
    if (!reply.ok) throw new Failure(`driver "${line}": ${reply.error}`);
    return reply;
  }

  async state() { return this.command("state"); }

  async waitFor(what, test, ms = 8000) {
    const end = Date.now() + ms;
    for (;;) {
      const s = await this.state();
      if (test(s)) return s;
      if (Date.now() > end) throw new Failure(`${what} did not happen within ${ms} ms (scene ${s.scene})`);
      await sleep(50);
    }
  }

  // Canvas pixels (top-left origin) to page coordinates.
  async toPage(p) {
    const box = await this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
    });
    return { x: box.left + p.x * box.sx, y: box.top + p.y * box.sy };
  }

  // A tap as the player makes it: a touch on the phone sizes, a mouse click on the desktop one.
  async tapAt(canvasPoint) {
    const { x, y } = await this.toPage(canvasPoint);
    if (this.size.touch) {
      if (!this.cdp) this.cdp = await this.page.createCDPSession();
      const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
      await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
      await sleep(60);
      await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    } else {
      await this.page.mouse.click(x, y, { delay: 60 });
    }
    await sleep(80);
  }

  async tap(what) { await this.tapAt(await this.command(`screen-point ${what}`)); }

  // One finger dragged from one canvas point to another in steps, as on a phone.
  async drag(from, to, steps = 12) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    const a = await this.toPage(from), b = await this.toPage(to);
    const at = (t) => [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(0) });
    for (let i = 1; i <= steps; ++i) {
      await sleep(30);
      await this.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(i / steps) });
    }
    await sleep(30);
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(100);
  }

  async shot(label) {
    const file = path.join(outDir, `${this.size.name}-${label}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }
}

async function openPage(context, size, url) {
  const page = await context.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale,
                           isMobile: size.touch, hasTouch: size.touch });
  page.on("pageerror", (e) => console.log(`  [${size.name}] page error: ${e.message}`));
  return page;
}

async function load(session, url) {
  const started = Date.now();
  await session.page.goto(url, { waitUntil: "load" });
  try {
    await session.page.waitForFunction("window.pairo && (window.pairo.ready || window.pairo.failed)", { timeout: 20000 });
  } catch (e) {
    throw new Failure("the page did not reach the home screen within 20 s");
  }
  const failed = await session.page.evaluate(() => window.pairo.failed);
  if (failed) throw new Failure(`the page failed: ${failed}`);
  const s = await session.waitFor("the home screen", (s) => s.scene === "Home");
  return { ms: Date.now() - started, state: s };
}

// Home -> a mode's panel (Classic or Arcade) -> the mode's level, all by taps.
async function enterMode(session, card = "ClassicCard", panel = "Classic", mode = "ClassicEasy") {
  await answerCards(session);  // a first start asks for consent on the home screen
  await session.tap(`button Canvas/Main/${card}`);
  await session.page.waitForFunction(
    (b) => JSON.parse(window.pairo.command(`active ${b}`)).active === true, { timeout: 5000 }, `Canvas/${panel}/${mode}`)
    .catch(() => { throw new Failure(`a tap on the ${card} did not open its panel`); });
  await sleep(400);  // the panel's opening animation
  await session.tap(`button Canvas/${panel}/${mode}`);
  return session.waitFor(`the ${mode} level after a tap on its button`,
                         (s) => s.board && s.board.Mode === mode && s.board.tiles.some((t) => t.name));
}

// The service cards a first start shows (consent, then the review prompt), each answered by a tap.
const cardAnswers = { consent: "accept", review: "notnow", privacyOptions: "close", interstitial: "close",
                      rewarded: "close" };
async function answerCards(session) {
  let quietSince = Date.now();
  for (let answered = 0; Date.now() - quietSince < 700; ) {
    const s = await session.state();
    const card = s.ads && s.ads.card;
    if (!card) { await sleep(100); continue; }
    const answer = cardAnswers[card.kind] || "close";
    if (!card.buttons.includes(answer)) { await sleep(200); quietSince = Date.now(); continue; }
    if (++answered > 6) throw new Failure(`service cards keep coming (${card.kind})`);
    await sleep(300);
    await session.tap(`card ${answer}`);
    await session.waitFor(`the ${card.kind} card to close after a tap on ${answer}`,
                          (t) => !t.ads.card || t.ads.card.kind !== card.kind, 3000);
    quietSince = Date.now();
  }
}

const liveTiles = (s) => s.board.tiles.filter((t) => t.name && t.enabled);

// Links pairs (every one unless told how many): the board names a linkable pair (its hint search), the
// test touches both tiles where they are drawn.
async function clearBoard(session, pairs = Infinity) {
  let s = await session.state();
  let linked = 0;
  for (let guard = 0; liveTiles(s).length > 0 && linked < pairs && guard < 80; ++guard) {
    await session.command("call @HandleGameplay CheckHint");
    s = await session.state();
    const a = s.board.tiles.find((t) => t.name === s.board.hint1);
    const b = s.board.tiles.find((t) => t.name === s.board.hint2);
    if (!a || !b) { await sleep(200); s = await session.state(); continue; }
    const before = { score: s.controller.Score, tiles: liveTiles(s).length };
    await session.tap(`world ${a.x} ${a.y}`);
    await session.tap(`world ${b.x} ${b.y}`);
    s = await session.waitFor(`the score to rise after touching ${a.name} and ${b.name} (a linkable pair)`,
                              (s) => s.controller.Score > before.score, 3000);
    // A locked tile's first link takes its lock off and leaves it on the board; any other tile goes.
    const settled = (s, t) => {
      const now = s.board.tiles.find((x) => x.name === t.name);
      return !now || !now.enabled || (t.locked && !now.locked);
    };
    s = await session.waitFor(`${a.name} and ${b.name} to leave the board (or drop their locks)`,
                              (s) => !s.board || (settled(s, a) && settled(s, b)), 3000);
    if (++linked === 1) await session.shot("linked");
    if (!s.board || s.controller.State !== "Playing") break;
  }
  return { linked, state: s };
}

// Home to a mode's level in play: the cards of a first start answered, the start panel's Play tapped.
async function startLevel(session, ...mode) {
  const level = await enterMode(session, ...mode);
  await answerCards(session);
  await session.page.waitForFunction(
    () => JSON.parse(window.pairo.command("active Canvas/StartPanel/Card/PlayButton")).active === true,
    { timeout: 8000 })
    .catch(() => { throw new Failure("the level's start panel never showed its Play button"); });
  await sleep(400);  // the panel's opening animation
  await session.shot("start-panel");
  await session.tap("button Canvas/StartPanel/Card/PlayButton");
  await session.page.waitForFunction(
    () => JSON.parse(window.pairo.command("active Canvas/StartPanel")).active === false, { timeout: 5000 })
    .catch(() => { throw new Failure("a tap on Play did not close the start panel"); });
  await sleep(500);
  await session.shot("level");
  return level;
}

// The tab goes to the background: the level pauses as a window losing focus does.
async function hideTab(session) {
  await session.page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const s = await session.state();
  if (s.timeScale !== 0) throw new Failure(`a hidden tab did not pause the level (time scale ${s.timeScale})`);
}

// Private browsing: the browser refuses storage. The page says so for good and the game plays on.
async function runRefusedStorage(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    await page.evaluateOnNewDocument(() => {
      indexedDB.open = () => { throw new DOMException("storage is refused in this window", "InvalidStateError"); };
    });
    const session = new Session(page, { ...size, name: `${size.name}-private` });
    await load(session, url);
    const prefs = await session.command("prefs");
    if (prefs.durable) throw new Failure("the store claims to be durable though the browser refused storage");
    const notice = (await session.command("notice")).notice;
    if (!/cannot be saved/.test(notice)) throw new Failure(`no lasting notice that progress cannot be saved ("${notice}")`);
    await sleep(300);
    await session.shot("home");
    await startLevel(session);
    const { linked, state } = await clearBoard(session, 2);
    if (linked !== 2) throw new Failure(`only ${linked} pairs linked without storage`);
    await session.shot("linked");
    await hideTab(session);
    console.log(`  [${size.name}-private] storage refused: "${notice}"; linked ${linked} pairs (score ${state.controller.Score}); a hidden tab paused the level`);
  } finally {
    await context.close();
  }
}

// The Journey's map follows a finger dragged across it.
async function dragJourneyMap(session, url) {
  await load(session, url);
  await sleep(300);
  await session.tap("button Canvas/Journey");
  let s = await session.waitFor("the Journey map", (s) => s.map && s.map.camera, 10000);
  await answerCards(session);
  await sleep(1000);  // the camera's move to the current room
  s = await session.state();
  const before = s.map.camera;
  const [w, h] = (await session.command("screen-point world 0 0")).output;
  await session.drag({ x: w * 0.7, y: h * 0.5 }, { x: w * 0.3, y: h * 0.5 });
  await sleep(500);
  s = await session.state();
  const after = s.map.camera;
  await session.shot("journey");
  if (Math.abs(after[0] - before[0]) < 1 && Math.abs(after[1] - before[1]) < 1)
    throw new Failure(`a drag across the Journey map did not move it (camera at ${before})`);
  console.log(`  [${session.size.name}] a drag moved the Journey map from ${before.slice(0, 2)} to ${after.slice(0, 2)}`);
}

// At one phone size, every other mode opened through its real buttons and a pair linked in it by touch,
// then a Journey room opened from the map by touch and a pair of its creatures cleared by touch.
const otherModes = [["ClassicCard", "Classic", "ClassicMedium"], ["ClassicCard", "Classic", "ClassicHard"],
                    ["ArcadeCard", "Arcade", "NoMistake"], ["ArcadeCard", "Arcade", "Explosion"],
                    ["ArcadeCard", "Arcade", "TimeChallenge"]];
async function runModes(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-modes` });
    await load(session, url);
    await sleep(300);
    for (const [card, panel, mode] of otherModes) {
      const level = await startLevel(session, card, panel, mode);
      const { linked, state } = await clearBoard(session, 1);
      if (linked !== 1) throw new Failure(`no pair linked in ${mode}`);
      if (mode === "Explosion") await session.shot("explosion");
      console.log(`  [${session.size.name}] ${mode}: linked a pair by touch, score ${level.controller.Score} -> ${state.controller.Score}`);
      await session.command("load Home");  // back home is not what this checks
      await session.waitFor("the home screen", (s) => s.scene === "Home");
      await sleep(300);
    }
    await playJourneyRoom(session);
  } finally {
    await context.close();
  }
}

// Home -> the Journey map -> the first room, by taps; there a creature and its twin, each by a tap.
async function playJourneyRoom(session) {
  await answerCards(session);  // the consent card covers a first home screen
  await session.tap("button Canvas/Journey");
  let s = await session.waitFor("the Journey map", (s) => s.map && s.map.camera, 10000);
  await answerCards(session);
  await sleep(1000);  // the camera's move to the current room
  s = await session.state();
  const stop = s.map.levelList[1];
  if (!stop.unlocked) throw new Failure("the first room is not open on a fresh map");
  await session.tap(`world ${stop.position[0]} ${stop.position[1]}`);
  s = await session.waitFor("the first room after a tap on its stop", (s) => s.scene === "LV1" && s.room, 10000);
  await answerCards(session);
  await sleep(500);
  s = await session.state();
  const killLeft = s.room.KillLeft;
  const first = s.room.creatures[0];
  const twin = s.room.creatures.find((c) => c.kind === first.kind && c.name !== first.name);
  if (!twin) throw new Failure(`the room has no twin for ${first.name}`);
  await session.tap(`world ${first.position[0]} ${first.position[1]}`);
  await session.waitFor(`${first.name} to be picked after a tap on it`, (s) => s.room && s.room.picked === first.name, 4000);
  await session.shot("journey-room");
  await session.tap(`world ${twin.position[0]} ${twin.position[1]}`);
  s = await session.waitFor(`${first.name} and ${twin.name} to be cleared after a tap on the twin`,
                            (s) => s.room && s.room.KillLeft === killLeft - 2, 6000);
  console.log(`  [${session.size.name}] Journey room ${s.scene}: cleared ${first.name} and ${twin.name} by touch, ${s.room.KillLeft} left`);
}

// A slow frame: the animation frames are held back while the mouse clicks both tiles of a pair, then let
// go. The two clicks reach the game in one frame, and still link the pair.
async function runClicksInOneFrame(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-one-frame` });
    await load(session, url);
    await sleep(500);
    await startLevel(session);
    await session.command("call @HandleGameplay CheckHint");
    const s = await session.state();
    const a = s.board.tiles.find((t) => t.name === s.board.hint1);
    const b = s.board.tiles.find((t) => t.name === s.board.hint2);
    if (!a || !b) throw new Failure("the board names no linkable pair");
    const at = async (t) => session.toPage(await session.command(`screen-point world ${t.x} ${t.y}`));
    const pa = await at(a), pb = await at(b);
    await session.page.evaluate(() => {
      window.heldFrames = [];
      window.letFramesGo = window.requestAnimationFrame;
      window.requestAnimationFrame = (callback) => { window.heldFrames.push(callback); return 1; };
    });
    await sleep(100);
    await session.page.mouse.click(pa.x, pa.y, { delay: 60 });
    await sleep(80);
    await session.page.mouse.click(pb.x, pb.y, { delay: 60 });
    await sleep(80);
    const held = await session.page.evaluate(() => {
      window.requestAnimationFrame = window.letFramesGo;
      const callbacks = window.heldFrames;
      callbacks.forEach((callback) => window.requestAnimationFrame(callback));
      return callbacks.length;
    });
    if (held === 0) throw new Failure("no animation frame was held back: the clicks were not in one frame");
    await session.waitFor(`the score to rise after clicking ${a.name} and ${b.name} within one frame`,
                          (t) => t.controller.Score > s.controller.Score, 3000);
    console.log(`  [${session.size.name}] two clicks in one frame linked ${a.name} and ${b.name}`);
  } finally {
    await context.close();
  }
}

async function runSize(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), size);
    const first = await load(session, url);
    console.log(`  [${size.name}] home screen after ${first.ms} ms`);
    await sleep(500);
    await session.shot("home");

    const level = await startLevel(session);
    const startScore = level.controller.Score;
    const { linked, state } = await clearBoard(session);
    console.log(`  [${size.name}] linked ${linked} pairs by ${size.touch ? "touch" : "mouse"}, score ${startScore} -> ${state.controller.Score}, ${state.controller.State}`);
    if (state.controller.State !== "GameSuccess") throw new Failure(`the level was not won (${state.controller.State})`);
    await sleep(800);
    await answerCards(session);  // the success panel brings the interstitial and the review prompt
    await session.shot("won");
    const best = state.controller.Score;

    // Home stores the won level; once the page has handed the store to the browser's storage, a reload
    // must find the record where the player sees it.
    const storedBefore = await session.page.evaluate(() => window.pairo.stored);
    await session.tap("button Canvas/SuccessPanel/Card/HomeButton");
    await session.waitFor("the home screen after Home", (s) => s.scene === "Home");
    await session.page.waitForFunction((n) => window.pairo.stored > n && !window.pairo.storing, { timeout: 5000 },
                                       storedBefore)
      .catch(() => { throw new Failure("the won level was never handed to the browser's storage"); });
    const again = await load(session, url);
    console.log(`  [${size.name}] reloaded: home screen after ${again.ms} ms`);
    const prefs = await session.command("prefs");
    if (!prefs.durable) throw new Failure(`the store is not durable after a reload: ${prefs.unsaved}`);
    await sleep(300);
    await session.tap("button Canvas/Main/ClassicCard");
    await session.page.waitForFunction(
      () => JSON.parse(window.pairo.command("active Canvas/Classic/ClassicEasy")).active === true, { timeout: 5000 })
      .catch(() => { throw new Failure("after the reload a tap on the Classic card did not open its panel"); });
    await sleep(500);
    const label = (await session.command('get "Canvas/Classic/ClassicEasy/Record" Text.text')).value;
    await session.shot("record-after-reload");
    const expected = `Level 2  \u00b7  Best ${best}`;
    if (label !== expected) throw new Failure(`after the reload the ClassicEasy record reads "${label}", not "${expected}"`);
    console.log(`  [${size.name}] after the reload the record reads "${label}"`);
    if (size.touch) await dragJourneyMap(session, url);
    return { session, context, best };
  } catch (e) {
    await context.close();
    throw e;
  }
}

(async () => {
  const port = await freePort();
  const server = await serve(port);
  const url = `http://127.0.0.1:${port}/`;
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true,
    args: [...sandbox, "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  let passed = 0, failed = 0;
  // Each case runs on its own: one failing does not stop the rest.
  const check = async (name, run) => {
    try {
      await run();
      ++passed;
      console.log(`ok: ${name}`);
    } catch (e) {
      ++failed;
      console.log(`FAILED: ${name}: ${e instanceof Failure ? e.message : e.stack}`);
    }
  };
  try {
    for (const size of sizes) {
      await check(size.name, async () => (await runSize(browser, size, url)).context.close());
    }
    await check(`${sizes[0].name}-modes`, () => runModes(browser, sizes[0], url));
    await check(`${sizes[0].name}-private`, () => runRefusedStorage(browser, sizes[0], url));
    await check(`${sizes[2].name}-one-frame`, () => runClicksInOneFrame(browser, sizes[2], url));
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
