// Measures the web build in Debian's chromium (headless, SwiftShader), all in one browser run:
// - CPU: the sum of utime+stime over the browser process and all its children, over WINDOW seconds,
//   for a blank page, the home screen at rest (consent answered, its tiles settled) and a ClassicEasy
//   level left alone after its start; in percent of one core.
// - Download: the build's files raw and as served (brotli), and a first visit on the "Fast 4G" profile:
//   the bytes that came before the home screen, the time to it, and what came after (the music).
// Usage: node measure-web.js SITE_DIR [WINDOW_SECONDS]
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const site = process.argv[2];
const windowSeconds = Number(process.argv[3] || 10);
if (!site) {
  console.error("usage: node measure-web.js SITE_DIR [WINDOW_SECONDS]");
  process.exit(2);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ticks = 100;  // USER_HZ: /proc/PID/stat counts in hundredths of a second

const pageServer = require("./page-server");
const freePort = pageServer.freePort;
const serve = (port) => pageServer.serve(port, site);

// CPU ticks of a process and all its descendants.
function treeTicks(root) {
  const children = new Map();
  const own = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8"); } catch (e) { continue; }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const pid = Number(entry), ppid = Number(fields[1]);
    own.set(pid, Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  let sum = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    sum += own.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return sum;
}

async function cpuPercent(browser) {
  const pid = browser.process().pid;
  const t0 = treeTicks(pid), w0 = Date.now();
  await sleep(windowSeconds * 1000);
  const t1 = treeTicks(pid), w1 = Date.now();
  return (100 * (t1 - t0) / ticks) / ((w1 - w0) / 1000);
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

// The consent card of a first start answered through the driver.
async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction("window.pairo && window.pairo.ready", { timeout: 30000 });
  await sleep(1000);
  const s = await command(page, "state");
  if (s.ads && s.ads.card) await command(page, "ads press accept");
  return page;
}



async function measureCpu(browser, url) {
  const blank = await browser.newPage();
  await blank.goto("about:blank");
  await sleep(2000);
  const blankCpu = await cpuPercent(browser);
  await blank.close();

  const page = await openGame(browser, url);
  await sleep(25000);  // the home screen's tiles rest 20 s after the last input
  const homeMusicCpu = await cpuPercent(browser);
  // The drawing alone: the sound device stopped (headless Chromium lets it run without a gesture).
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await sleep(1000);
  const homeCpu = await cpuPercent(browser);
  await page.evaluate(() => Module.SDL2.audioContext.resume());

  await tap(page, "button Canvas/Main/ClassicCard");
  await tap(page, "button Canvas/Classic/ClassicEasy");
  await page.waitForFunction(() => JSON.parse(window.pairo.command("active Canvas/StartPanel/Card/PlayButton")).active,
                             { timeout: 10000 });
  await sleep(800);
  await tap(page, "button Canvas/StartPanel/Card/PlayButton");
  await sleep(3000);  // the tiles' show-up
  const state = await command(page, "state");
  if (!state.controller || state.controller.State !== "Playing") throw new Error("the level is not in play");
  const levelCpu = await cpuPercent(browser);
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await sleep(1000);
  const levelQuietCpu = await cpuPercent(browser);
  await page.close();
  const goal = 2 * blankCpu + 0.5;
  console.log(`cpu over ${windowSeconds} s (% of one core): blank page ${blankCpu.toFixed(2)}; home at rest ` +
              `${homeCpu.toFixed(2)} with the sound suspended (goal <= ${goal.toFixed(2)}), ${homeMusicCpu.toFixed(2)} with ` +
              `its music; a level left alone ${levelCpu.toFixed(2)} with its music, ${levelQuietCpu.toFixed(2)} with the sound ` +
              `suspended (goal <= 5)`);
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
    await measureCpu(browser, url);
  } finally {
    await browser.close();
    server.kill();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
