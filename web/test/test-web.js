// Browser test of the web build, in Debian's chromium through puppeteer-core: at three page sizes (two
// phone shapes with touch, one desktop with the mouse) it waits for the home screen, taps through to a
// ClassicEasy level, links every pair by touching its two tiles where they are drawn, checks the score,
// opens a Journey room by touch on each phone shape (WEB_TEST_LARGEST=1: every mode's largest board played
// to a win by touch on both),
// reloads and finds the level's record kept, and on the phones drags the Journey map by touch. At one
// phone size it opens each other mode and a Journey room through their buttons and links a pair in each
// by touch. With storage refused as in private browsing, it checks the lasting notice, plays on and
// pauses when the tab is hidden. On the desktop size, two clicks that reach the game in one frame link a
// pair. The store: two tabs (one writes, the other plays read-only and says so), copies the browser
// refuses, a browser without IndexedDB, a won level kept however the page goes from the success panel,
// and a level left in play that a reload brings back. Screenshots go to the output folder.
// Usage: node test-web.js SITE_DIR OUT_DIR (WEB_TEST_ONLY=PART runs the cases whose name holds PART)
"use strict";
const fs = require("fs");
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

const pageServer = require("./page-server");
const freePort = pageServer.freePort;
const serve = (port, dir = site) => pageServer.serve(port, dir);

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

// The board once its tiles rest: on a sliding board the tiles glide after a link, and a touch where a
// gliding tile was would miss it.
async function restingBoard(session) {
  const where = (s) => (s.board ? liveTiles(s).map((t) => `${t.name}@${t.x},${t.y}`).join(";") : "");
  let s = await session.state();
  for (let i = 0, still = 0; i < 60; ++i) {
    await sleep(120);
    const now = await session.state();
    still = where(now) === where(s) ? still + 1 : 0;
    if (still >= 2) return now;
    s = now;
  }
  throw new Failure("the board's tiles never came to rest");
}

// Links pairs (every one unless told how many): the board names a linkable pair (its hint search), the
// test touches both tiles where they are drawn once they rest.
async function clearBoard(session, pairs = Infinity) {
  let s = await session.state();
  let linked = 0;
  for (let guard = 0; liveTiles(s).length > 0 && linked < pairs && guard < 160; ++guard) {
    if (linked > 0) s = await restingBoard(session);
    if (!s.board || s.controller.State !== "Playing") break;
    // A board with no pair left asks for a swap, as a player would answer it.
    if (s.panels && s.panels.GUI_CantLinkItems) {
      await session.tap("button Canvas/CantLinkPanel/Card/SwapButton");
      await sleep(500);
      s = await session.state();
      continue;
    }
    await session.command("call @HandleGameplay CheckHint");
    s = await session.state();
    const a = s.board.tiles.find((t) => t.name === s.board.hint1);
    const b = s.board.tiles.find((t) => t.name === s.board.hint2);
    if (!a || !b) { await sleep(200); s = await session.state(); continue; }
    const before = { score: s.controller.Score, tiles: liveTiles(s).length };
    await session.tap(`world ${a.x} ${a.y}`);
    // A board that began to slide after it was read: the tile touched is not the one picked; read again.
    s = await session.state();
    if (s.board && s.board.startItem !== a.name) {
      if (s.board.startItem) throw new Failure(`a touch on ${a.name} picked ${s.board.startItem}`);
      continue;
    }
    const bNow = s.board.tiles.find((t) => t.name === b.name) || b;
    await session.tap(`world ${bNow.x} ${bNow.y}`);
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
    if (!prefs.unsaved) throw new Failure("the store does not say why nothing is saved");
    const change = await answer(session, "prefs-set MusicVolume int 50");
    if (change.ok || !/is not saved/.test(change.error)) throw new Failure(`a change without storage answered ${JSON.stringify(change)}`);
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

// No line stops the page: a line of 1.4 million characters (once past the stack), a size that does not
// fit a number, an int past 32 bits, a NUL byte; each is answered an error and the game still answers.
async function runBadLines(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    const session = new Session(page, size);
    await load(session, url);
    const lines = ["prefs-set Long string " + "x".repeat(1400000), "resize 3000000000 100",
                   "prefs-set k int 99999999999999999999", "frames 1\u00000", "tile 99999999999999999999",
                   "x".repeat(1400000)];
    for (const line of lines) {
      const text = await page.evaluate((l) => window.pairo.command(l), line);
      const reply = JSON.parse(text);
      if (reply.ok !== false || typeof reply.error !== "string" || !reply.error)
        throw new Failure(`"${line.slice(0, 40)}" answered ${text.slice(0, 200)}`);
    }
    const failed = await page.evaluate(() => window.pairo.failed);
    if (failed) throw new Failure(`the page stopped: ${failed}`);
    const state = await session.state();
    const prefs = (await session.command("prefs")).prefs;
    if ("k" in prefs || "Long" in prefs) throw new Failure(`a refused line was stored: ${Object.keys(prefs)}`);
    console.log(`  [${size.name}-bad-lines] ${lines.length} bad lines answered errors; still in ${state.scene}`);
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

// Every mode's largest board (112 tiles: the 16 x 7 Large or the 14 x 8 Medium) reached, then opened
// through the home screen's buttons and played to a win by touch.
const largestBoards = [["ClassicCard", "Classic", "ClassicEasy", 7], ["ClassicCard", "Classic", "ClassicMedium", 8],
                       ["ClassicCard", "Classic", "ClassicHard", 5], ["ArcadeCard", "Arcade", "NoMistake", 7],
                       ["ArcadeCard", "Arcade", "Explosion", 7], ["ArcadeCard", "Arcade", "TimeChallenge", 7]];
async function runLargestBoards(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-largest` });
    await load(session, url);
    await sleep(300);
    for (const [card, panel, mode, reach] of largestBoards) {
      await session.command(`prefs-set ${mode}Reach int ${reach}`);
      await session.command("load Home");
      await session.waitFor("the home screen", (s) => s.scene === "Home");
      await sleep(300);
      const level = await startLevel(session, card, panel, mode);
      const tiles = level.board.tiles.filter((t) => t.name).length;
      if (tiles !== 112) throw new Failure(`${mode} level ${reach} has ${tiles} tiles, not the largest board's 112`);
      await session.shot(`${mode}`);
      const { linked, state } = await clearBoard(session);
      if (state.controller.State !== "GameSuccess")
        throw new Failure(`${mode} level ${reach} was not won by touch (${state.controller.State} after ${linked} links)`);
      console.log(`  [${session.size.name}] ${mode} level ${reach} (${tiles} tiles): won by touch in ${linked} links`);
      await sleep(800);
      await answerCards(session);
    }
  } finally {
    await context.close();
  }
}

// The Journey map and its first room by touch on its own (the other phone shape plays it after the modes).
async function runJourneyRoom(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-journey` });
    await load(session, url);
    await sleep(300);
    await playJourneyRoom(session);
  } finally {
    await context.close();
  }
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

// The driver's raw answer, for lines whose refusal is what a test checks.
async function answer(session, line) { return JSON.parse(await session.page.evaluate((l) => window.pairo.command(l), line)); }

// The quickest win: the driver stages a one-pair board on the ClassicEasy level the record opens and
// links it.
function onePairBoard(size) {
  const [columns, rows] = size;
  const row = (r) => Array.from({ length: columns }, (_, c) => (r === 0 && c < 2 ? "0" : ".")).join(" ");
  return "layout " + Array.from({ length: rows }, (_, r) => row(r)).join(" / ");
}
async function winStagedLevel(session) {
  await session.command("load play");
  // Play, until the start panel has gone (the board takes touches once it has).
  const startPanelUp = async () => (await session.command("active Canvas/StartPanel")).active;
  for (let tries = 0; ; ++tries) {
    await session.command("frames 30");
    const card = (await session.state()).ads.card;  // a first start asks for consent
    if (card) await session.command(`ads press ${cardAnswers[card.kind] || "close"}`);
    const a = await answer(session, "click Canvas/StartPanel/Card/PlayButton");
    if (a.ok) {
      for (let frames = 0; frames < 30 && (await startPanelUp()); frames += 2) await session.command("frames 2");
      if (!(await startPanelUp())) break;
    }
    if (tries > 10) throw new Failure(`the start panel's Play did not take the panel away: ${a.error || "clicked"} (card ${JSON.stringify(card)})`);
  }
  await session.command("frames 2");
  const board = (await session.state()).board;
  for (const line of [onePairBoard(board.size), "tile 0", "tile 1", "frames 2"]) await session.command(line);
  const s = await session.state();
  if (s.controller.State !== "GameSuccess") throw new Failure(`the staged pair did not win the level (${s.controller.State})`);
  // After a mode's last level the win panel stands for the success panel.
  const panel = async (name) => (await session.command(`active Canvas/${name}`)).active;
  if (!(await panel("SuccessPanel")) && !(await panel("WinPanel"))) throw new Failure(`no success panel after the win (level ${s.controller.CurrentLevel})`);
  return s;
}
const storedInt = async (session, key) => {
  const entry = (await session.command("prefs")).prefs[key];
  return entry ? entry.value : undefined;
};
const waitStored = (session) => session.page.waitForFunction(() => !window.pairo.storing, { timeout: 5000 })
  .catch(() => { throw new Failure("a copy to the browser's storage never finished"); });

// Two tabs of one browser: the first writes the browser's storage, the second plays from it, keeps
// nothing and says so. A win in the first survives whatever the second does (a setting changed, a
// level of its own won, reloads), and the second, reloaded, shows it.
async function runTwoTabs(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const first = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-tab1` });
    await load(first, url);
    const second = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-tab2` });
    await load(second, url);
    const roles = [await first.page.evaluate(() => window.pairo.storage), await second.page.evaluate(() => window.pairo.storage)];
    if (roles.join() !== "ok,read-only") throw new Failure(`the tabs' storage roles are ${roles}, not ok,read-only`);
    const prefs = await second.command("prefs");
    const notice = (await second.command("notice")).notice;
    if (prefs.durable || !/another tab/.test(prefs.unsaved || "") || !/^Progress cannot be saved: .*another tab/.test(notice))
      throw new Failure(`the second tab does not say it keeps nothing: durable ${prefs.durable}, "${prefs.unsaved}", notice "${notice}"`);
    await second.shot("read-only");

    await first.page.bringToFront();
    await winStagedLevel(first);
    await waitStored(first);
    await second.page.bringToFront();
    const refused = await answer(second, "prefs-set MusicVolume int 10");
    if (refused.ok || !/is not saved/.test(refused.error)) throw new Failure(`a change in the second tab answered ${JSON.stringify(refused)}`);
    await winStagedLevel(second);  // its own win, in memory only
    await sleep(300);
    await load(second, url);
    if (await second.page.evaluate(() => window.pairo.storage) !== "read-only") throw new Failure("a reloaded second tab took the storage from the first");
    const seen = await storedInt(second, "ClassicEasyLevelsWon");
    if (seen !== 1) throw new Failure(`the reloaded second tab reads ClassicEasyLevelsWon ${seen}, not the first tab's 1`);
    await first.page.bringToFront();
    await load(first, url);
    const kept = { won: await storedInt(first, "ClassicEasyLevelsWon"), reach: await storedInt(first, "ClassicEasyReach"),
                   volume: await storedInt(first, "MusicVolume") };
    if (kept.won !== 1 || kept.reach !== 2 || kept.volume !== undefined)
      throw new Failure(`after both tabs played and reloaded the store holds ${JSON.stringify(kept)}, not the first tab's win alone`);
    if (!(await first.command("prefs")).durable) throw new Failure("the reloaded first tab lost the storage");
    // Once the first tab is gone, a reload makes the second the writer.
    await first.page.close();
    await load(second, url);
    if (await second.page.evaluate(() => window.pairo.storage) !== "ok") throw new Failure("the second tab did not take the storage once the first was closed");
    console.log(`  [${size.name}] two tabs: the second plays read-only ("${notice}"); the first tab's win survived its setting, its win and reloads`);
  } finally {
    await context.close();
  }
}

// The browser refuses a copy (a full disk): the game says so at once, answers honestly, and the next
// write, once the browser takes it again, keeps everything and the notice goes.
async function runRefusedWrites(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-refused-writes` });
    await load(session, url);
    await session.page.evaluate(() => {
      window.realPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () { throw new DOMException("the disk is full", "QuotaExceededError"); };
    });
    // A copy the page began before (the start's own writes) may meet the refusal first, so this write
    // may already be answered "not saved".
    await answer(session, "prefs-set First int 1");
    await session.page.waitForFunction(() => JSON.parse(window.pairo.command("notice")).notice !== "", { timeout: 5000 })
      .catch(() => { throw new Failure("no notice after the browser refused a copy"); });
    const prefs = await session.command("prefs");
    const notice = (await session.command("notice")).notice;
    if (prefs.durable || !/refused/.test(prefs.unsaved || "") || !/^Progress cannot be saved: the browser refused.*QuotaExceededError/.test(notice))
      throw new Failure(`after a refused copy: durable ${prefs.durable}, unsaved "${prefs.unsaved}", notice "${notice}"`);
    for (const line of ["prefs-set Second int 2", "prefs-delete First"]) {
      const a = await answer(session, line);
      if (a.ok || !/is not saved/.test(a.error)) throw new Failure(`"${line}" answered ${JSON.stringify(a)} while copies are refused`);
    }
    await session.shot("refused-write");
    await session.page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
    await answer(session, "prefs-set Third int 3");
    await session.page.waitForFunction(() => JSON.parse(window.pairo.command("notice")).notice === "", { timeout: 5000 })
      .catch(() => { throw new Failure("the notice stayed after the browser took a copy again"); });
    if (!(await session.command("prefs")).durable) throw new Failure("not durable after the browser took a copy again");
    await waitStored(session);
    await load(session, url);
    const kept = [await storedInt(session, "First"), await storedInt(session, "Second"), await storedInt(session, "Third")];
    if (kept.join() !== ",2,3") throw new Failure(`after the reload the store holds First, Second, Third = ${kept}, not ,2,3`);
    console.log(`  [${size.name}] a refused copy: "${notice}"; once taken again every change was kept`);
  } finally {
    await context.close();
  }
}

// Some private windows have no IndexedDB at all: the game starts, plays in memory and says so.
async function runNoIndexedDB(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    await page.evaluateOnNewDocument(() => {
      delete window.indexedDB;
      if (window.indexedDB) Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
    });
    const session = new Session(page, { ...size, name: `${size.name}-no-indexeddb` });
    await load(session, url);
    if (await page.evaluate(() => typeof window.indexedDB !== "undefined")) throw new Failure("window.indexedDB is still there");
    const prefs = await session.command("prefs");
    const notice = (await session.command("notice")).notice;
    if (prefs.durable || !prefs.unsaved || !/cannot be saved/.test(notice))
      throw new Failure(`without IndexedDB: durable ${prefs.durable}, unsaved "${prefs.unsaved}", notice "${notice}"`);
    await winStagedLevel(session);
    await session.shot("won");
    console.log(`  [${size.name}] without IndexedDB the game started and won a level in memory ("${notice}")`);
  } finally {
    await context.close();
  }
}

// A won level is kept however the page goes from the success panel: closed at once, or hidden for a
// second and then its renderer killed (as a phone discards a background tab). Each round wins one
// level; the page opened again counts every one of them, once.
async function runLeaveFromSuccess(browser, size, url, rounds) {
  const context = await browser.createBrowserContext();
  try {
    const ways = {
      "closed at once": async (session) => session.page.close(),
      "hidden 1 s, then killed": async (session) => {
        await session.page.evaluate(() => {
          Object.defineProperty(document, "hidden", { value: true, configurable: true });
          Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
        });
        await sleep(1000);
        const cdp = await session.page.createCDPSession();
        const crashed = new Promise((resolve) => session.page.once("error", resolve));
        cdp.send("Page.crash").catch(() => {});  // the renderer dies; the call gets no answer
        if (await Promise.race([crashed.then(() => true), sleep(5000).then(() => false)]) !== true)
          throw new Failure("the page's renderer did not crash");
        await Promise.race([session.page.close().catch(() => {}), sleep(3000)]);
      },
    };
    let won = 0, reach;
    for (const [way, leave] of Object.entries(ways)) {
      for (let round = 0; round < rounds; ++round) {
        const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-leave` });
        await load(session, url);
        const before = (await storedInt(session, "ClassicEasyLevelsWon")) || 0;
        if (before !== won) throw new Failure(`${way}, round ${round}: the page opened again counts ${before} levels won, not ${won}`);
        const reached = await storedInt(session, "ClassicEasyReach");
        if (reach !== undefined && reached !== reach) throw new Failure(`${way}, round ${round}: the page opened again at level ${reached}, not ${reach}`);
        const { controller } = await winStagedLevel(session);
        ++won;
        reach = controller.CurrentLevel < controller.TotalLevel ? controller.CurrentLevel + 1 : 1;
        await leave(session);
      }
      console.log(`  [${size.name}] a level won then the page ${way}: kept ${rounds} of ${rounds}`);
    }
    const session = new Session(await openPage(context, size, url), { ...size, name: `${size.name}-leave` });
    await load(session, url);
    const after = await storedInt(session, "ClassicEasyLevelsWon");
    if (after !== won) throw new Failure(`after every round the store counts ${after} levels won, not ${won}`);
  } finally {
    await context.close();
  }
}

// A level left in play comes back after a reload: hidden (as a phone puts a tab away) after two links, the
// page reloads straight into the same level, paused, with the same tiles on the same cells, the picked
// tile, score, combo, clock and counts; resumed, one more link and a reload at once bring back that board
// and score too. Home from the pause panel leaves nothing to come back to.
async function runResume(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), size);
    await load(session, url);
    await startLevel(session);
    if ((await clearBoard(session, 2)).linked !== 2) throw new Failure("two pairs were not linked");
    let s = await restingBoard(session);
    const picked = liveTiles(s)[0];
    await session.tap(`world ${picked.x} ${picked.y}`);
    s = await session.state();
    if (s.board.startItem !== picked.name) throw new Failure(`a touch on ${picked.name} picked ${s.board.startItem}`);
    await hideTab(session);
    await waitStored(session);
    const left = await session.state();
    // What must be the same: the board, the picked tile and the hint, the level's figures, the stars.
    const board = (s) => JSON.stringify({ tiles: liveTiles(s).map((t) => [t.name, t.ID, t.x, t.y, t.locked, t.explosive]),
                                          picked: s.board.startItem, hint: [s.board.hint1, s.board.hint2] });
    const figures = (s) => JSON.stringify(["Score", "Combo", "HintLeft", "SwapLeft", "time", "CurrentLevel", "GameMode"]
      .map((k) => s.controller[k]).concat([s.stars]));
    const reload = async (what) => {
      await session.page.reload({ waitUntil: "load" });
      await session.page.waitForFunction("window.pairo && (window.pairo.ready || window.pairo.failed)", { timeout: 20000 })
        .catch(() => { throw new Failure(`after ${what} the page did not start again`); });
      return session.waitFor(`the level left in play back, paused, after ${what}`,
                             (s) => s.scene === "play" && s.controller && s.controller.State === "Pause" && s.panels.GUI_Pause);
    };
    let back = await reload("a hidden tab's reload");
    if (board(back) !== board(left)) throw new Failure(`the board came back as ${board(back)}, not ${board(left)}`);
    if (figures(back) !== figures(left)) throw new Failure(`the level's figures came back as ${figures(back)}, not ${figures(left)}`);
    await session.shot("resumed-paused");
    await session.tap("button Canvas/PausePanel/Card/ResumeButton");
    await session.waitFor("play to go on after Resume", (s) => s.controller.State === "Playing" && s.timeScale === 1);
    await session.tap(`world ${picked.x} ${picked.y}`);  // the picked tile let go
    if ((await clearBoard(session, 1)).linked !== 1) throw new Failure("no pair was linked on the board that came back");
    const linked = await restingBoard(session);
    await waitStored(session);
    back = await reload("a reload straight after a link");
    const tilesOf = (s) => JSON.stringify(liveTiles(s).map((t) => [t.name, t.ID, t.x, t.y, t.locked, t.explosive]));
    if (tilesOf(back) !== tilesOf(linked) || back.controller.Score !== linked.controller.Score)
      throw new Failure(`after a link and a reload the board is ${tilesOf(back)} at ${back.controller.Score}, not ${tilesOf(linked)} at ${linked.controller.Score}`);
    await session.tap("button Canvas/PausePanel/Card/HomeButton");
    await session.waitFor("Home after the pause panel's Home", (s) => s.scene === "Home");
    await waitStored(session);
    if ((await session.command("prefs")).prefs.LevelInPlay) throw new Failure("Home left the level in the store");
    await session.page.reload({ waitUntil: "load" });
    await load(session, url);
    console.log(`  [${size.name}] reloaded mid-level twice: the same ${liveTiles(left).length} and ${liveTiles(linked).length} tiles, score ${left.controller.Score} and ${linked.controller.Score}, back paused; Home keeps none`);
  } finally {
    await context.close();
  }
}

// The page's safe-area insets reach the game: a notch's top inset (stood in for by --pairo-inset-top)
// moves the home screen's top-right buttons down by as much, and the level's top band with them.
async function runSafeArea(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const session = new Session(await openPage(context, size, url), size);
    await load(session, url);
    await answerCards(session);
    const before = await session.command("screen-point button Canvas/SettingsButton");
    const inset = 47;
    await session.page.evaluate((px) => {
      document.documentElement.style.setProperty("--pairo-inset-top", px + "px");
      window.dispatchEvent(new Event("resize"));
    }, inset);
    const want = before.y + inset * size.scale;
    const end = Date.now() + 3000;
    let after = before;
    while (Date.now() < end && Math.abs(after.y - want) > 2) {
      await sleep(50);
      after = await session.command("screen-point button Canvas/SettingsButton");
    }
    if (Math.abs(after.y - want) > 2)
      throw new Failure(`with a ${inset} px top inset the settings button is at y ${after.y}, not ${want}`);
    console.log(`  [${size.name}] a ${inset} px top inset moved the settings button from y ${before.y} to ${after.y}`);
    await session.shot("safe-area-home");
    await startLevel(session);
    await sleep(500);
    await session.shot("safe-area-level");
  } finally {
    await context.close();
  }
}

// Installable and offline, in the browser's default context (another context reports "in-incognito"):
// the installability check finds no error, nothing the page asks for is missing (the favicon), the
// program comes compressed, and after one visit an offline reload shows Home and a level plays.
async function runOffline(browser, size, url) {
  const page = await openPage(browser.defaultBrowserContext(), size, url);
  try {
    const session = new Session(page, { ...size, name: `${size.name}-offline` });
    const missing = [], encodings = {};
    page.on("response", (r) => {
      if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`);
      encodings[new URL(r.url()).pathname] = r.headers()["content-encoding"] || "none";
    });
    await load(session, url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
      .catch(() => { throw new Failure("no service worker took the page over after the first visit"); });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    if (installabilityErrors.length)
      throw new Failure(`installability errors: ${installabilityErrors.map((e) => e.errorId).join(", ")}`);
    if (missing.length) throw new Failure(`the page asked for what is not there: ${missing.join("; ")}`);
    if (encodings["/pairo.wasm"] !== "br") throw new Failure(`pairo.wasm came with encoding ${encodings["/pairo.wasm"]}`);
    await page.setOfflineMode(true);
    try {
      const again = await load(session, url);
      await answerCards(session);
      await startLevel(session);
      const { linked } = await clearBoard(session, 1);
      if (linked !== 1) throw new Failure("offline, no pair linked");
      await session.shot("level");
      console.log(`  [${session.size.name}] installable (no errors); offline reload: home after ${again.ms} ms, a pair linked`);
    } finally {
      await page.setOfflineMode(false);
    }
  } finally {
    await page.close();
  }
}

// The download: the server gives the page's files only; the home screen comes while the music is held
// back (it plays once it arrives); the loading bar only moves forward.
async function runDownload(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    const session = new Session(page, { ...size, name: `${size.name}-download` });
    for (const hidden of ["cmake/CMakeCache.txt", "libs/stamps/zlib", "site-files.txt", "test/package.json"]) {
      const status = await new Promise((resolve) => require("http").get(url + hidden, (r) => { r.resume(); resolve(r.statusCode); }));
      if (status !== 404) throw new Failure(`the server gave ${hidden} (status ${status})`);
    }
    let release;
    const held = new Promise((r) => { release = r; });
    const music = [];
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (!/\/music\/[^/]+\.ogg$/.test(r.url())) return r.continue();
      music.push(r.url());
      held.then(() => r.continue());
    });
    await load(session, url);
    const before = await page.evaluate(() => ({ loaded: window.pairo.musicLoaded, progress: window.pairo.progress }));
    if (before.loaded) throw new Failure("the music was in before the home screen");
    if (music.length === 0) throw new Failure("the page did not ask for the music after the home screen");
    const waiting = (await session.state()).sound.voices.filter((v) => /^music/.test(v.clip));
    if (waiting.length !== 1) throw new Failure(`the home screen's music has ${waiting.length} voices before it arrived`);
    release();
    await page.waitForFunction(() => window.pairo.musicLoaded, { timeout: 10000 })
      .catch(() => { throw new Failure("the music never arrived"); });
    const after = (await session.state()).sound.voices.filter((v) => /^music/.test(v.clip));
    if (after.length !== 1 || after[0].clip !== waiting[0].clip) throw new Failure("the music's voice changed when it arrived");
    const p = before.progress;
    if (!p.length || p[p.length - 1] !== 1 || p.some((v, i) => i > 0 && v < p[i - 1]))
      throw new Failure(`the loading bar went ${p.join(" ")}`);
    console.log(`  [${session.size.name}] home before the music (${music.length} loops held back, then played); bar ${p.map((v) => v.toFixed(2)).join(" ")}`);
  } finally {
    await context.close();
  }
}

// A new build on the server: the open page is told "A new version is ready: reload", its tap reloads into
// the new build and the old build's copy is gone. The site is a copy in a folder of its own, so its
// service worker can be rewritten.
async function runUpdate(browser, size) {
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "pairo-site-"));
  const listed = fs.readFileSync(path.join(site, "site-files.txt"), "utf8").split("\n").filter(Boolean);
  for (const name of [...listed, "site-files.txt"])
    for (const suffix of ["", ".br", ".gz"]) {
      const from = path.join(site, name + suffix);
      if (!fs.existsSync(from)) continue;
      fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
      fs.copyFileSync(from, path.join(dir, name + suffix));
    }
  const port = await freePort();
  const server = await serve(port, dir);
  const context = await browser.createBrowserContext();
  try {
    const url = `http://127.0.0.1:${port}/`;
    const page = await openPage(context, size, url);
    const session = new Session(page, { ...size, name: `${size.name}-update` });
    await load(session, url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const cachesBefore = await page.evaluate(() => caches.keys());
    // The next build: another version of the worker (and of its compressed copies).
    const worker = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
    const version = /const VERSION = "([^"]+)"/.exec(worker)[1];
    fs.writeFileSync(path.join(dir, "sw.js"), worker.replace(version, `${version}-next`));
    for (const suffix of [".br", ".gz"]) fs.rmSync(path.join(dir, "sw.js" + suffix), { force: true });
    if (await page.evaluate(() => !document.getElementById("update").hidden))
      throw new Failure("the update notice shows before there is a new build");
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 20000 })
      .catch(() => { throw new Failure("a new build did not bring the notice"); });
    const notice = await page.evaluate(() => document.getElementById("update").textContent);
    if (notice !== "A new version is ready: reload") throw new Failure(`the update notice reads "${notice}"`);
    await session.shot("update-ready");
    const reloaded = page.waitForNavigation({ waitUntil: "load", timeout: 20000 });
    await page.click("#update");
    await reloaded.catch(() => { throw new Failure("a tap on the update notice did not reload the page"); });
    await page.waitForFunction("window.pairo && window.pairo.ready", { timeout: 20000 });
    // The old copy goes as the new worker activates, which may finish after the reload.
    await page.waitForFunction(() => caches.keys().then((k) => k.length === 1), { timeout: 10000 }).catch(() => {});
    const after = await page.evaluate(() => caches.keys());
    if (after.length !== 1 || after[0] !== `pairo-${version}-next` || cachesBefore[0] !== `pairo-${version}`)
      throw new Failure(`caches before ${cachesBefore}, after ${after}: the new build did not replace the old`);
    console.log(`  [${session.size.name}] "${notice}" shown; a tap reloaded into the new build (caches ${cachesBefore} -> ${after})`);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The phone's Back (the history's back): in the game it is Escape, on Home with nothing open it leaves.
async function runBack(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    const session = new Session(page, { ...size, name: `${size.name}-back` });
    await load(session, url);
    await answerCards(session);  // the first tap lays the page's own history entry
    const back = async (what) => {
      await page.goBack({ timeout: 5000 }).catch(() => {});
      await sleep(300);
      if (page.url() !== url) throw new Failure(`Back ${what} left the page (now at ${page.url()})`);
    };
    const panelOpen = (open) => page.waitForFunction(
      (o) => JSON.parse(window.pairo.command("active Canvas/Classic/ClassicEasy")).active === o, { timeout: 5000 }, open);
    await session.tap("button Canvas/Main/ClassicCard");
    await panelOpen(true).catch(() => { throw new Failure("a tap on the Classic card did not open its panel"); });
    await sleep(400);
    await back("on the Classic panel");
    await panelOpen(false).catch(() => { throw new Failure("Back did not close the Classic panel"); });
    await startLevel(session);
    await back("in a level");
    await session.waitFor("Back to pause the level", (s) => s.controller.State === "Pause", 3000);
    await session.command("load Home");
    await session.waitFor("the home screen", (s) => s.scene === "Home");
    await sleep(300);
    await page.goBack({ timeout: 5000 }).catch(() => {});
    await page.waitForFunction((u) => location.href !== u, { timeout: 5000 }, url)
      .catch(() => { throw new Failure("Back on Home did not leave the page"); });
    console.log(`  [${session.size.name}] Back closed the Classic panel, paused the level, and on Home left for ${page.url()}`);
  } finally {
    await context.close();
  }
}

// The phone's small things, with the browser's share, clipboard, vibration, wake lock and full screen
// stood in for (headless Chromium has none of them as a phone has): a refused clipboard is told as such;
// full screen is asked by a tap on the home screen, not by the consent's Accept, and again after a tab
// switch; a link, a wrong pick and a win buzz (not once the settings' Vibration switch is off); the Full
// screen switch leaves and asks again; a timed level keeps
// the screen on until it is paused.
async function runPhoneExtras(browser, size, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, size, url);
    await page.evaluateOnNewDocument(() => {
      window.seen = { buzzes: [], locks: [], fullscreen: 0 };
      Object.defineProperty(navigator, "share", { value: undefined, configurable: true });
      Object.defineProperty(navigator, "clipboard", { configurable: true, value: {
        writeText: () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError")) } });
      Object.defineProperty(navigator, "vibrate", { configurable: true, value: (p) => { window.seen.buzzes.push(p); return true; } });
      Object.defineProperty(navigator, "wakeLock", { configurable: true, value: { request: () => {
        window.seen.locks.push("on");
        return Promise.resolve({ release: () => { window.seen.locks.push("off"); return Promise.resolve(); },
                                 addEventListener: () => {} });
      } } });
      let full = null;
      Object.defineProperty(document, "fullscreenElement", { configurable: true, get: () => full });
      Element.prototype.requestFullscreen = function () {
        window.seen.fullscreen++;
        full = this;
        document.dispatchEvent(new Event("fullscreenchange"));
        return Promise.resolve();
      };
      document.exitFullscreen = function () {
        full = null;
        document.dispatchEvent(new Event("fullscreenchange"));
        return Promise.resolve();
      };
      // A tab switch: the page hides and the browser takes full screen away, then the page shows again.
      window.switchTab = () => {
        const hide = (h) => {
          Object.defineProperty(document, "hidden", { value: h, configurable: true });
          Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
        };
        hide(true);
        full = null;
        document.dispatchEvent(new Event("fullscreenchange"));
        hide(false);
      };
    });
    const session = new Session(page, { ...size, name: `${size.name}-extras` });
    await load(session, url);
    const seen = () => page.evaluate(() => window.seen);
    await answerCards(session);  // the consent's Accept, by a tap
    if ((await seen()).fullscreen !== 0) throw new Failure("the consent's Accept asked for full screen");
    await session.tap("button Canvas/Main/ClassicCard");
    if ((await seen()).fullscreen !== 1) throw new Failure("a tap on the home screen did not ask for full screen");
    await sleep(400);
    await session.command("key Escape");
    await page.evaluate(() => window.switchTab());
    await sleep(300);
    await session.tap("button Canvas/Main/ClassicCard");
    if ((await seen()).fullscreen !== 2) throw new Failure("after a tab switch a home tap did not ask for full screen again");
    await session.command("key Escape");
    await sleep(300);

    await session.tap("button Canvas/Links/Share");
    const shareNotice = await page.waitForFunction(() => JSON.parse(window.pairo.command("notice")).short, { timeout: 3000 })
      .then((h) => h.jsonValue()).catch(() => "");
    if (!/did not allow the clipboard/.test(shareNotice))
      throw new Failure(`a refused clipboard was reported as "${shareNotice}"`);

    await startLevel(session);
    await page.waitForFunction(() => window.seen.locks.includes("on"), { timeout: 3000 })
      .catch(() => { throw new Failure("a timed level in play did not keep the screen on"); });
    await session.command("layout 0 0 1 1 . . / . . . . . . / . . . . . . / . . . . . .");
    await sleep(300);
    let s = await session.state();
    const kind = (id) => s.board.tiles.filter((t) => t.name && t.ID === id);
    const [a0, a1] = kind(0), [b0, b1] = kind(1);
    const buzzAfter = async (what, taps) => {
      const before = (await seen()).buzzes.length;
      for (const t of taps) await session.tap(`world ${t.x} ${t.y}`);
      await page.waitForFunction((n) => window.seen.buzzes.length > n, { timeout: 3000 }, before)
        .catch(() => { throw new Failure(`${what} did not buzz`); });
      await sleep(200);
      return (await seen()).buzzes.slice(before);
    };
    const wrong = await buzzAfter("a wrong pick", [a1, b0]);
    await sleep(300);
    const link = await buzzAfter("a link", [a0, a1]);
    const win = await buzzAfter("a win", [b0, b1]);
    s = await session.state();
    if (s.controller.State !== "GameSuccess") throw new Failure(`the two-pair board was not won (${s.controller.State})`);
    // A later buzz replaces the one sounding: the win's must be the last and the longest.
    const last = win[win.length - 1];
    if (last.reduce((a, b) => a + b, 0) <= link[0].reduce((a, b) => a + b, 0))
      throw new Failure(`the win ended on the buzz ${JSON.stringify(last)}, no longer than a link's ${JSON.stringify(link[0])}`);
    console.log(`  [${session.size.name}] share: "${shareNotice}"; full screen asked ${(await seen()).fullscreen} times; buzzes wrong ${JSON.stringify(wrong)}, link ${JSON.stringify(link)}, win ${JSON.stringify(win)}`);

    // The switch off: a link buzzes no more. The screen lock goes with a pause.
    await session.command("load Home");
    await session.waitFor("the home screen", (t) => t.scene === "Home");
    await sleep(300);
    // The settings' switches, by taps: Vibration goes off and is stored; Full screen leaves it and asks
    // again when turned back on.
    const label = async (what) => (await session.command(`get Canvas/Settings/${what}/Label Text.text`)).value;
    await session.tap("button Canvas/SettingsButton");
    await sleep(300);
    if ((await label("Vibration")) !== "Vibration: on" || (await label("FullScreen")) !== "Full screen: on")
      throw new Failure(`the settings' switches said "${await label("Vibration")}" and "${await label("FullScreen")}"`);
    await session.tap("button Canvas/Settings/Vibration");
    await sleep(300);
    const stored = (await session.command("prefs")).prefs.Vibration;
    if ((await label("Vibration")) !== "Vibration: off" || !stored || stored.value !== 0)
      throw new Failure(`the Vibration switch said "${await label("Vibration")}" and stored ${JSON.stringify(stored)}`);
    const asked = (await seen()).fullscreen;
    await session.tap("button Canvas/Settings/FullScreen");
    await sleep(300);
    if ((await label("FullScreen")) !== "Full screen: off" || await page.evaluate(() => !!document.fullscreenElement))
      throw new Failure(`the Full screen switch said "${await label("FullScreen")}" and left the page in full screen`);
    await session.tap("button Canvas/Settings/FullScreen");
    await sleep(300);
    if ((await label("FullScreen")) !== "Full screen: on" || (await seen()).fullscreen !== asked + 1)
      throw new Failure(`turned back on, the Full screen switch said "${await label("FullScreen")}" and asked ${(await seen()).fullscreen - asked} times`);
    await session.tap("button Canvas/Settings/Close");
    await sleep(300);
    await startLevel(session);
    const before = (await seen()).buzzes.length;
    const { linked } = await clearBoard(session, 1);
    await sleep(300);
    if (linked !== 1 || (await seen()).buzzes.length !== before) throw new Failure("with Vibration off a link still buzzed");
    const locksBefore = (await seen()).locks.filter((l) => l === "off").length;
    await session.tap("button Canvas/HUD/PauseButton").catch(() => session.command("key P"));
    await page.waitForFunction((n) => window.seen.locks.filter((l) => l === "off").length > n, { timeout: 3000 }, locksBefore)
      .catch(() => { throw new Failure("pausing did not let the screen go"); });
    console.log(`  [${session.size.name}] vibration off: a link did not buzz; the pause released the screen (${(await seen()).locks})`);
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
    await answerCards(session);  // the success panel brings the interstitial
    await session.shot("won");
    const best = state.controller.Score;

    // Home stores the won level; once the page has handed the store to the browser's storage, a reload
    // must find the record where the player sees it.
    const storedBefore = await session.page.evaluate(() => window.pairo.stored);
    await session.tap("button Canvas/SuccessPanel/Card/HomeButton");
    await answerCards(session);  // leaving the first won level brings the review prompt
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
  const only = process.env.WEB_TEST_ONLY;  // a part of a case's name: only those run
  // Each case runs on its own: one failing does not stop the rest.
  const check = async (name, run) => {
    if (only && !name.includes(only)) return;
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
    // Every mode's largest board to a win runs when asked (WEB_TEST_LARGEST=1): most ClassicHard 5 and 6
    // deals (sliding sideways) stand unproven by the solver, so a run may need more swaps than it has.
    if (process.env.WEB_TEST_LARGEST)
      for (const size of sizes.filter((z) => z.touch))
        await check(`${size.name}-largest`, () => runLargestBoards(browser, size, url));
    await check(`${sizes[1].name}-journey-room`, () => runJourneyRoom(browser, sizes[1], url));
    await check(`${sizes[0].name}-private`, () => runRefusedStorage(browser, sizes[0], url));
    await check(`${sizes[0].name}-safe-area`, () => runSafeArea(browser, sizes[0], url));
    await check(`${sizes[2].name}-one-frame`, () => runClicksInOneFrame(browser, sizes[2], url));
    await check(`${sizes[0].name}-two-tabs`, () => runTwoTabs(browser, sizes[0], url));
    await check(`${sizes[0].name}-refused-writes`, () => runRefusedWrites(browser, sizes[0], url));
    await check(`${sizes[0].name}-no-indexeddb`, () => runNoIndexedDB(browser, sizes[0], url));
    await check(`${sizes[0].name}-leave-from-success`, () => runLeaveFromSuccess(browser, sizes[0], url, 20));
    await check(`${sizes[0].name}-resume`, () => runResume(browser, sizes[0], url));
    await check(`${sizes[2].name}-bad-lines`, () => runBadLines(browser, sizes[2], url));
    await check(`${sizes[0].name}-offline`, () => runOffline(browser, sizes[0], url));
    await check(`${sizes[0].name}-update`, () => runUpdate(browser, sizes[0]));
    await check(`${sizes[0].name}-back`, () => runBack(browser, sizes[0], url));
    await check(`${sizes[0].name}-extras`, () => runPhoneExtras(browser, sizes[0], url));
    await check(`${sizes[0].name}-download`, () => runDownload(browser, sizes[0], url));
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
