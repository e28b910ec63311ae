// Measures the web build in Debian's chromium (headless, SwiftShader), all in one browser run:
// - CPU: the sum of utime+stime over the browser process and all its children, over WINDOW seconds, in
//   percent of one core, beside a blank page: the home screen at rest (consent answered, its tiles
//   settled) and a level of ClassicEasy, Explosion and Time Challenge left alone (after its show-up and
//   once its bombs' pulse has come to rest), each with its music and with the sound suspended. Each line
//   also says where it went (the browser, the page's renderer, the GPU process, which draws with
//   SwiftShader here, and the audio service) and what woke the page, per second: animation frames, timers,
//   sound callbacks, WebGL draws and texture uploads, and the page thread's milliseconds in frames and in
//   sound. Time Challenge's clock runs out at 20 s: its window ends before the last seconds' warning.
// - Sound latency: the page's sound block and the browser's own latencies.
// - Download: the build's files raw and as served (brotli), and a first visit on the "Fast 4G" profile:
//   the bytes that came before the home screen, the time to it, and what came after (the music).
// Usage: node measure-web.js SITE_DIR [WINDOW_SECONDS [RUNS]] (RUNS > 1: the CPU part again, then ranges)
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const site = process.argv[2];
const windowSeconds = Number(process.argv[3] || 10);
const runs = Number(process.argv[4] || 1);
if (!site) {
  console.error("usage: node measure-web.js SITE_DIR [WINDOW_SECONDS [RUNS]]");
  process.exit(2);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ticks = 100;  // USER_HZ: /proc/PID/stat counts in hundredths of a second

const pageServer = require("./page-server");
const freePort = pageServer.freePort;
const serve = (port) => pageServer.serve(port, site);

// CPU ticks of a process and all its descendants, by Chromium's kind of process.
function treeTicks(root) {
  const children = new Map();
  const own = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat, commandLine;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      commandLine = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
    } catch (e) { continue; }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const pid = Number(entry), ppid = Number(fields[1]);
    // A process that has ended but is not yet reaped (a closed page's) reads fewer ticks than it used.
    if (fields[0] === "Z" || fields[0] === "X") continue;
    const type = (/--type=([a-z-]+)/.exec(commandLine) || [])[1];
    const kind = !type ? "browser" : type === "renderer" ? "renderer" : type === "gpu-process" ? "gpu"
               : /AudioService/.test(commandLine) ? "audio" : "other";
    own.set(pid, { ticks: Number(fields[11]) + Number(fields[12]), kind });
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const mine = new Map();
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    if (own.has(pid)) mine.set(pid, own.get(pid));
    stack.push(...(children.get(pid) || []));
  }
  return mine;
}

// What the processes used between two readings, in all and by kind: a process that ended in between
// is left out (its ticks are gone), one that started counts from zero.
function ticksBetween(before, after) {
  const sum = { total: 0 };
  for (const [pid, p] of after) {
    const used = p.ticks - (before.has(pid) && before.get(pid).kind === p.kind ? before.get(pid).ticks : 0);
    sum.total += used;
    sum[p.kind] = (sum[p.kind] || 0) + used;
  }
  return sum;
}

// Percent of one core over `seconds`, in all and by kind; with a page, what woke it per second.
async function cpuPercent(browser, page, seconds = windowSeconds) {
  const pid = browser.process().pid;
  if (page) await page.evaluate(() => window.pairoCounts.reset());
  const t0 = treeTicks(pid), w0 = Date.now();
  await sleep(seconds * 1000);
  const used = ticksBetween(t0, treeTicks(pid)), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  const out = { kinds: {} };
  for (const kind of Object.keys(used)) {
    const percent = (100 * used[kind] / ticks) / wall;
    if (kind === "total") out.total = percent;
    else out.kinds[kind] = percent;
  }
  if (page) out.counts = await page.evaluate(() => window.pairoCounts.take());
  return out;
}

// Installed before the page's own scripts: counts what wakes the page (each count per second of the
// window; "ms" entries are the page thread's milliseconds a second).
function countWakeups() {
  let counts = {}, since = performance.now();
  const add = (name, n = 1) => { counts[name] = (counts[name] || 0) + n; };
  window.pairoCounts = {
    reset() { counts = {}; since = performance.now(); },
    take() {
      const seconds = (performance.now() - since) / 1000, out = {};
      for (const name of Object.keys(counts)) out[name] = counts[name] / seconds;
      return out;
    },
  };
  const timed = (name, f) => function () {
    const t = performance.now();
    try { return f.apply(this, arguments); } finally { add(name + " ms", performance.now() - t); }
  };
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => frame(timed("frame", (t) => { add("frames"); f(t); }));
  const timeout = window.setTimeout.bind(window);
  window.setTimeout = (f, ms, ...rest) => timeout(typeof f === "function" ? () => { add("timers"); f(...rest); } : f, ms);
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
    for (const [name, as] of [["drawArrays", "draws"], ["drawElements", "draws"], ["texImage2D", "uploads"],
                              ["texSubImage2D", "uploads"]]) {
      const f = Context.prototype[name];
      Context.prototype[name] = function () { add(as); return f.apply(this, arguments); };
    }
  }
  // SDL sets the sound node's onaudioprocess: the handler it sets is counted.
  const Audio = window.AudioContext || window.webkitAudioContext;
  if (Audio && Audio.prototype.createScriptProcessor) {
    const make = Audio.prototype.createScriptProcessor;
    Audio.prototype.createScriptProcessor = function () {
      const node = make.apply(this, arguments);
      let handler = null;
      Object.defineProperty(node, "onaudioprocess", {
        get() { return handler; },
        set(f) {
          if (!handler) node.addEventListener("audioprocess", timed("sound", (e) => { add("sound callbacks"); if (handler) handler(e); }));
          handler = f;
        },
      });
      return node;
    };
  }
}

const percent = (x) => x.toFixed(2);
function describe(m) {
  const kinds = Object.keys(m.kinds).filter((k) => m.kinds[k] >= 0.05).sort((a, b) => m.kinds[b] - m.kinds[a])
    .map((k) => `${k} ${percent(m.kinds[k])}`).join(", ");
  const counts = m.counts ? "; a second: " + Object.keys(m.counts).sort().map((k) => `${m.counts[k].toFixed(1)} ${k}`).join(", ") : "";
  return `${percent(m.total)} (${kinds}${counts})`;
}

const command = async (page, line) => JSON.parse(await page.evaluate((l) => window.pairo.command(l), line));

async function tap(page, what) {
  const p = await command(page, `screen-point ${what}`);
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
  });
  await page.mouse.click(box.left + p.x * box.sx, box.top + p.y * box.sy, { delay: 50 });
  await sleep(300);
}

// The consent card of a first start answered through the driver; the music in.
async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countWakeups);
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction("window.pairo && window.pairo.ready", { timeout: 30000 });
  await page.waitForFunction("window.pairo.musicLoaded", { timeout: 30000 });
  await sleep(1000);
  const s = await command(page, "state");
  if (s.ads && s.ads.card) await command(page, "ads press accept");
  return page;
}

const suspendSound = (page) => page.evaluate(() => Module.SDL2.audioContext.suspend());
// Headless Chromium keeps the sound suspended until a gesture, as a browser does, but lets the page
// resume it without one.
async function resumeSound(page) {
  await page.evaluate(() => Module.SDL2.audioContext.resume());
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 });
}
const musicPlaying = async (page) =>
  (await command(page, "state")).sound.voices.filter((v) => /^music/.test(v.clip)).map((v) => v.clip).join(",") || "none";

// A level of the mode, left alone from its Play: its bombs rest 6 s after the last input.
const levels = [["ClassicCard", "Classic", "ClassicEasy"], ["ArcadeCard", "Arcade", "Explosion"],
                ["ArcadeCard", "Arcade", "TimeChallenge"]];
const restAfterPlay = 8;
async function levelLeftAlone(browser, url, [card, panel, mode], sound) {
  const page = await openGame(browser, url);
  try {
    await tap(page, `button Canvas/Main/${card}`);
    await tap(page, `button Canvas/${panel}/${mode}`);
    await page.waitForFunction(() => JSON.parse(window.pairo.command("active Canvas/StartPanel/Card/PlayButton")).active,
                               { timeout: 10000 });
    await sleep(800);
    await tap(page, "button Canvas/StartPanel/Card/PlayButton");
    if (!sound) await suspendSound(page);
    await sleep(restAfterPlay * 1000);
    const state = await command(page, "state");
    if (!state.controller || state.controller.State !== "Playing") throw new Error(`the ${mode} level is not in play`);
    // Up to 4 s before the clock runs out (the warning of the last seconds takes every frame).
    const left = state.controller.Timer - state.controller.time;
    const m = await cpuPercent(browser, page, Math.min(windowSeconds, left - 4));
    m.music = await musicPlaying(page);
    m.sound = await page.evaluate(() => Module.SDL2.audioContext.state);
    return m;
  } finally {
    await page.close();
    await sleep(1000);  // its renderer gone before the next reading
  }
}

async function soundLatency(browser, url) {
  const page = await openGame(browser, url);
  await resumeSound(page);
  await sleep(500);
  const l = await page.evaluate(() => {
    const c = Module.SDL2.audioContext, node = Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    return { rate: c.sampleRate, block: node ? node.bufferSize : 0, base: c.baseLatency || 0, output: c.outputLatency || 0 };
  });
  await page.close();
  const ms = (s) => (1000 * s).toFixed(0);
  console.log(`sound: ${l.rate} Hz, blocks of ${l.block} (${ms(l.block / l.rate)} ms: a click waits up to one block), ` +
              `the browser's base latency ${ms(l.base)} ms and output latency ${ms(l.output)} ms; a click is heard ` +
              `${ms(l.base + l.output)}-${ms(l.block / l.rate + l.base + l.output)} ms after its frame`);
}

async function measureCpu(browser, url) {
  const blank = await browser.newPage();
  await blank.goto("about:blank");
  await sleep(2000);
  const blankCpu = await cpuPercent(browser);
  await blank.close();
  const results = { blank: blankCpu.total };
  const goal = 2 * blankCpu.total + 0.5;
  console.log(`cpu over ${windowSeconds} s (% of one core): blank page ${describe(blankCpu)}`);

  const page = await openGame(browser, url);
  await resumeSound(page);
  await sleep(25000);  // the home screen's tiles rest 20 s after the last input
  const homeMusic = await cpuPercent(browser, page);
  homeMusic.music = await musicPlaying(page);
  // The drawing alone: the sound device stopped (headless Chromium lets it run without a gesture).
  await suspendSound(page);
  await sleep(1000);
  const home = await cpuPercent(browser, page);
  await page.close();
  console.log(`  home at rest with its music (${homeMusic.music}) ${describe(homeMusic)}`);
  console.log(`  home at rest, sound suspended ${describe(home)} (goal <= ${goal.toFixed(2)})`);
  results.home = home.total;
  results.homeMusic = homeMusic.total;

  for (const level of levels) {
    const mode = level[2];
    const withMusic = await levelLeftAlone(browser, url, level, true);
    const quiet = await levelLeftAlone(browser, url, level, false);
    console.log(`  ${mode} left alone with its music (${withMusic.music}, sound ${withMusic.sound}) ${describe(withMusic)} ` +
                `(goal <= 5)`);
    console.log(`  ${mode} left alone, sound ${quiet.sound} ${describe(quiet)}`);
    results[mode] = withMusic.total;
    results[mode + " suspended"] = quiet.total;
  }
  return results;
}

async function measureDownload(browser, url) {
  const listed = fs.readFileSync(path.join(site, "site-files.txt"), "utf8").split("\n").filter(Boolean);
  let raw = 0, served = 0, gz = 0;
  for (const name of listed) {
    const file = path.join(site, name);
    const size = fs.statSync(file).size;
    raw += size;
    served += fs.existsSync(file + ".br") ? fs.statSync(file + ".br").size : size;
    gz += fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size : size;
  }
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844 });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await page.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions["Fast 4G"]);
  let bytes = 0, beforeHome = null;
  const byUrl = new Map();
  cdp.on("Network.responseReceived", (e) => byUrl.set(e.requestId, e.response.url));
  cdp.on("Network.loadingFinished", (e) => {
    bytes += e.encodedDataLength;
  });
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction("window.pairo && window.pairo.ready", { timeout: 60000, polling: 50 });
  const home = Date.now() - started;
  beforeHome = bytes;
  await page.waitForFunction("window.pairo.musicLoaded !== false", { timeout: 60000 }).catch(() => {});
  await sleep(2000);
  console.log(`download: ${listed.length} files, ${(raw / 1e6).toFixed(2)} MB raw, ${(gz / 1e6).toFixed(2)} MB gzip, ` +
              `${(served / 1e6).toFixed(2)} MB brotli`);
  console.log(`fast 4G first visit: home screen after ${(home / 1000).toFixed(1)} s with ${(beforeHome / 1e6).toFixed(2)} MB ` +
              `transferred (goal <= 3 MB, <= 5 s); ${(bytes / 1e6).toFixed(2)} MB in all once the music is in`);
  await context.close();
}

(async () => {
  const port = await freePort();
  const server = await serve(port);
  const url = `http://127.0.0.1:${port}/`;
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  try {
    await measureDownload(browser, url);
    await soundLatency(browser, url);
    const all = [];
    for (let run = 0; run < runs; ++run) all.push(await measureCpu(browser, url));
    if (runs > 1) {
      console.log(`over ${runs} runs (% of one core, lowest-highest):`);
      for (const key of Object.keys(all[0])) {
        const values = all.map((r) => r[key]);
        console.log(`  ${key}: ${percent(Math.min(...values))}-${percent(Math.max(...values))}`);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
