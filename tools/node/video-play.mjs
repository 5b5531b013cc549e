#!/usr/bin/env node
// video-play FILE [--frame SECONDS=OUT.png ...] [--timeout MS]
//
// Plays a video file in headless Chromium as a page with a <video> element would: waits until
// the browser has its first picture, plays it until its time moves on, then for each --frame
// seeks to that time and writes the picture the browser shows there, drawn onto a canvas at
// the video's own size, as a PNG file. Prints one line of JSON:
//   {"ok":true,"width":..,"height":..,"duration":..,"played":true,"frames":[seconds...],
//    "errors":[...]}
// Exit codes: 0 = the browser played the video, 1 = it did not (JSON says why), 2 = usage.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const CHROMIUM_ARGS = [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=no-user-gesture-required", "--mute-audio",
  // The page reads back the pictures of a video of another file: the same origin for files.
  "--allow-file-access-from-files",
];

function usage(message) {
  process.stderr.write(`video-play: ${message}\n`);
  process.exit(2);
}

const args = process.argv.slice(2);
const options = { frames: [], timeout: 60000 };
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  const value = () => (i + 1 < args.length ? args[++i] : usage(`${a} needs a value`));
  if (a === "--frame") {
    const [time, png] = value().split("=");
    if (!png) usage("--frame wants SECONDS=OUT.png");
    options.frames.push({ time: Number(time), png });
  }
  else if (a === "--timeout") options.timeout = Number(value());
  else if (a.startsWith("--")) usage(`unknown option ${a}`);
  else if (!options.file) options.file = a;
  else usage("one file only");
}
if (!options.file) usage("usage: video-play FILE [--frame SECONDS=OUT.png ...] [--timeout MS]");

// The page lies in a folder of its own and names the video by its file address, as a page
// beside a published video would.
const folder = await mkdtemp(path.join(os.tmpdir(), "video-play-"));
const page = path.join(folder, "play.html");
await writeFile(page, `<!DOCTYPE html><html><body style="margin:0">
<video id="video" muted playsinline preload="auto" src="${pathToFileURL(path.resolve(options.file)).href}"></video>
<canvas id="canvas"></canvas></body></html>`);

const errors = [];
const result = { ok: false, errors };
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
try {
  const tab = await browser.newPage();
  tab.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  tab.on("pageerror", (error) => errors.push(String(error)));
  await tab.goto(pathToFileURL(page).href);
  const facts = await tab.evaluate(async ({ frames, timeout }) => {
    const video = document.getElementById("video");
    const within = (promise, what) => Promise.race([
      promise,
      new Promise((_, reject) => setTimeout(() => reject(new Error(`timed out: ${what}`)), timeout)),
    ]);
    const once = (name) => new Promise((resolve, reject) => {
      video.addEventListener(name, resolve, { once: true });
      video.addEventListener("error", () => reject(new Error(`media error ${video.error && video.error.code}: ${video.error && video.error.message}`)), { once: true });
    });
    if (video.readyState < 2)
      await within(once("loadeddata"), "the first picture");
    const out = { width: video.videoWidth, height: video.videoHeight, duration: video.duration, frames: [] };
    // Playing: the time moves on by itself.
    const start = video.currentTime;
    await within(video.play(), "play");
    await within(new Promise((resolve) => {
      const check = () => (video.currentTime > start + 0.2 || video.ended ? resolve() : requestAnimationFrame(check));
      check();
    }), "the time moving on");
    video.pause();
    out.played = true;
    const canvas = document.getElementById("canvas");
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    const context = canvas.getContext("2d");
    for (const time of frames) {
      const seeked = once("seeked");
      video.currentTime = time;
      await within(seeked, `the picture at ${time} s`);
      context.drawImage(video, 0, 0);
      out.frames.push(canvas.toDataURL("image/png").replace(/^data:image\/png;base64,/, ""));
    }
    return out;
  }, { frames: options.frames.map((frame) => frame.time), timeout: options.timeout });
  for (const [i, png] of facts.frames.entries())
    await writeFile(options.frames[i].png, Buffer.from(png, "base64"));
  Object.assign(result, facts, { ok: true, frames: options.frames.map((frame) => frame.time) });
} catch (error) {
  errors.push(String(error && error.message ? error.message : error));
} finally {
  await browser.close();
  await rm(folder, { recursive: true, force: true });
}
process.exitCode = result.ok ? 0 : 1;
process.stdout.write(JSON.stringify(result) + "\n");
