// The browser build in the system's Chromium, driven like a player's phone:
//   node web_test.mjs tap SITE_DIR SHOTS_DIR   first frame at 390x844 and 540x960, a
//                                              tap on the cheapest upgrade, its
//                                              purchase kept over a reload
//   node web_test.mjs win SITE_DIR SHOTS_DIR   a level played to its win, the win
//                                              screen's button tapped
//   node web_test.mjs save SITE_DIR SHOTS_DIR SAVE_TOOL DESKTOP_SAVE
//                                              a desktop save file played on in the
//                                              page, saved at once when the page is
//                                              hidden or left, and read back by the
//                                              desktop's save tool; a lost WebGL
//                                              context drawing the same picture again
// It serves SITE_DIR on a loopback port of its own, prints the figures (first
// frame, frames per second, download size) and saves screenshots in SHOTS_DIR.
// Chromium: $PIECEWORK_CHROMIUM, else `chromium` on PATH.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

const [mode, siteDir, shotsDir, saveTool, desktopSave] = process.argv.slice(2);
if (!['tap', 'win', 'save'].includes(mode) || !siteDir || !shotsDir || (mode === 'save' && !desktopSave)) {
  console.error('usage: node web_test.mjs tap|win SITE_DIR SHOTS_DIR\n' +
                '       node web_test.mjs save SITE_DIR SHOTS_DIR SAVE_TOOL DESKTOP_SAVE');
  process.exit(2);
}
fs.mkdirSync(shotsDir, { recursive: true });

function fail(message) {
  throw new Error(message);
}

function findChromium() {
  if (process.env.PIECEWORK_CHROMIUM) return process.env.PIECEWORK_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  fail('no chromium on PATH (scripts/setup installs it), and PIECEWORK_CHROMIUM is not set');
}

async function until(what, check, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) fail(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const state = (page) => page.evaluate(() => (window.piecework ? window.piecework.state() : null));

// `insets`: the phone's safe area in CSS pixels ({ top, right, bottom, left }), as a
// notch and a home bar make it, for env(safe-area-inset-*).
async function open(context, url, width, height, scale, insets) {
  const page = await context.newPage();
  if (insets) await (await page.createCDPSession()).send('Emulation.setSafeAreaInsetsOverride', { insets });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await page.goto(url);
  const first = await until('the first frame', async () => {
    const now = await state(page);
    return now && now.framesDrawn >= 1 ? now : null;
  }, 120);
  return { page, errors, first };
}

// The middle of an interface rect, in page coordinates.
const middle = (rect) => ({ x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 });

function downloadFigures(root) {
  const sizes = {};
  for (const name of ['piecework.wasm', 'piecework.data', 'piecework.js']) {
    const data = fs.readFileSync(path.join(root, name));
    sizes[name] = { bytes: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
  }
  return sizes;
}

// The record of `key` in a save document's text, with 64-bit numbers kept
// exact (JSON.parse would round coins above 2^53).
function record(documentText, key) {
  const at = documentText.indexOf(`"${key}":`);
  if (at < 0) fail(`the save has no ${key}: ${documentText}`);
  let depth = 0;
  for (let i = at + key.length + 3; i < documentText.length; i++) {
    if (documentText[i] === '{' || documentText[i] === '[') depth++;
    if (documentText[i] === '}' || documentText[i] === ']') depth--;
    if (depth === 0) return documentText.substring(at + key.length + 3, i + 1);
  }
  fail(`the save's ${key} does not end`);
}

// A save made on the desktop, put where the page keeps the data folder
// before the page first runs (as a player copying it over would), opens in
// the page; hiding the page saves inside the event, and what it stored is a
// save the desktop reads, with the same progress.
async function playDesktopSave(browser, url) {
  const desktopText = fs.readFileSync(desktopSave);
  const desktopDocument = execFileSync(saveTool, ['decode', desktopSave], { encoding: 'utf8' }).trim();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((stored) => {
    // Once, on the game's page (not the blank one a new tab starts on).
    if (location.protocol !== 'http:' || sessionStorage.getItem('piecework-test-copied')) return;
    localStorage.setItem('piecework:/data/gorvane', stored);
    sessionStorage.setItem('piecework-test-copied', '1');
  }, desktopText.toString('base64'));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(url);
  const first = await until('the first frame', async () => {
    const now = await state(page);
    return now && now.framesDrawn >= 1 ? now : null;
  }, 120);
  await page.screenshot({ path: path.join(shotsDir, 'web-desktop-save.png') });

  // Hidden, as a phone's browser hides a page it may then freeze or close:
  // the save must be in storage when the event's handlers have returned.
  const hidden = await page.evaluate(() => {
    const key = 'piecework:/data/gorvane';
    const before = localStorage.getItem(key);
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    const after = localStorage.getItem(key);
    const pausedHidden = window.piecework.state().paused;
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
    return { before, after, pausedHidden, pausedShown: window.piecework.state().paused };
  });
  if (hidden.after === null || hidden.after === hidden.before)
    fail('hiding the page did not store a new save before its event returned');
  if (!hidden.pausedHidden || hidden.pausedShown)
    fail(`the hidden page's game was ${hidden.pausedHidden ? '' : 'not '}paused, and shown again ` +
         `${hidden.pausedShown ? 'still paused' : 'resumed'}`);

  // Left ("pagehide": the tab closed, or the page put in the browser's
  // back-forward cache): paused, and the save in storage before the event
  // returns. The stored copy is taken away first, so only this event's
  // copy-out can put it back.
  const left = await page.evaluate(() => {
    const key = 'piecework:/data/gorvane';
    localStorage.removeItem(key);
    window.Module.pieceworkStorage.stored.delete('gorvane');
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    const stored = localStorage.getItem(key);
    const paused = window.piecework.state().paused;
    // Back from the cache: shown again.
    document.dispatchEvent(new Event('visibilitychange'));
    return { stored, paused, pausedShown: window.piecework.state().paused };
  });
  if (!left.paused) fail('leaving the page did not pause the game');
  if (left.stored === null) fail('leaving the page did not store the save before its event returned');
  if (left.pausedShown) fail('the page shown again after leaving stayed paused');
  const browserSave = path.join(shotsDir, 'gorvane-from-the-browser');
  fs.writeFileSync(browserSave, Buffer.from(hidden.after, 'base64'));
  const check = execFileSync(saveTool, ['check', browserSave], { encoding: 'utf8' });
  if (!/valid save/.test(check)) fail(`the desktop's save tool refuses the browser's save: ${check}`);
  const browserDocument = execFileSync(saveTool, ['decode', browserSave], { encoding: 'utf8' }).trim();
  for (const key of ['LevelsSystem', 'UpgradeSystem', 'WorldsController', 'RateUs']) {
    if (record(browserDocument, key) !== record(desktopDocument, key))
      fail(`the browser's save changed ${key}: ${record(desktopDocument, key)} -> ${record(browserDocument, key)}`);
  }
  const coins = (text) => BigInt(/"CoinsSystem":\{"Coins":(\d+)/.exec(text)[1]);
  // The crew may have set a piece or two meanwhile; nothing may be lost.
  if (coins(browserDocument) < coins(desktopDocument))
    fail(`the browser's save has ${coins(browserDocument)} coins, the desktop's ${coins(desktopDocument)}`);
  console.log(`the desktop save opened at level ${first.level} with ${coins(desktopDocument)} coins; hiding the page ` +
              `stored a save the desktop reads with ${coins(browserDocument)} coins and the same levels and upgrades`);

  // The WebGL context taken away and given back, as a browser does under
  // memory pressure or a GPU reset. The game's clock is held across it, so
  // the moment before and the moment after are the same: the renderer,
  // built again on the context it got back with every mesh and atlas
  // uploaded again from its source, must draw the same picture.
  await page.evaluate(() => window.piecework.hold(true));
  const drawn = await state(page);
  await page.evaluate(() => {
    window.pieceworkTestBefore = window.piecework.picture();
    window.pieceworkTestLoser = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.pieceworkTestLoser.loseContext();
  });
  await until('the lost context', async () => (await state(page)).contextLost, 30);
  if (await page.evaluate(() => window.piecework.picture() !== null)) fail('a picture was drawn on the lost context');
  await page.evaluate(() => window.pieceworkTestLoser.restoreContext());
  const restored = await until('frames on the restored context', async () => {
    const now = await state(page);
    return !now.contextLost && now.contextsMade === drawn.contextsMade + 1 && now.framesDrawn > drawn.framesDrawn + 2 ? now : null;
  }, 60);
  const compared = await page.evaluate(() => {
    const before = window.pieceworkTestBefore;
    const after = window.piecework.picture();
    if (!after || after.width !== before.width || after.height !== before.height)
      return { size: `${before.width}x${before.height} -> ${after ? `${after.width}x${after.height}` : 'nothing'}` };
    let differing = 0;
    let largest = 0;
    for (let i = 0; i < before.pixels.length; i += 4) {
      let pixel = 0;
      for (let c = 0; c < 4; c++) pixel = Math.max(pixel, Math.abs(before.pixels[i + c] - after.pixels[i + c]));
      if (pixel) differing++;
      largest = Math.max(largest, pixel);
    }
    return { differing, largest, pixels: before.pixels.length / 4 };
  });
  if (compared.size) fail(`the picture changed size over the lost context: ${compared.size}`);
  // The same moment on the same software rasteriser: the same bytes.
  if (compared.differing !== 0)
    fail(`after the context came back ${compared.differing} of ${compared.pixels} pixels differ ` +
         `(by up to ${compared.largest} of 255) from the picture before`);
  if (restored.realSeconds !== drawn.realSeconds)
    fail(`the held game stepped from ${drawn.realSeconds} s to ${restored.realSeconds} s across the lost context`);
  if (restored.drawCalls !== drawn.drawCalls)
    fail(`after the context came back the frame takes ${restored.drawCalls} draws, not ${drawn.drawCalls}`);
  const glError = await page.evaluate(() => document.getElementById('canvas').getContext('webgl2').getError());
  if (glError !== 0) fail(`WebGL reports error ${glError} after the context came back`);
  // Let go, the game plays on from the same moment.
  await page.evaluate(() => window.piecework.hold(false));
  await until('the game stepping again', async () => (await state(page)).realSeconds > restored.realSeconds + 0.5, 60);
  await page.screenshot({ path: path.join(shotsDir, 'web-context-restored.png') });
  console.log(`the WebGL context was lost and restored: the same picture (${compared.pixels} pixels, none differ), ` +
              `${restored.drawCalls} draws a frame, no WebGL error`);
  if (errors.length) fail(`the page reported errors: ${errors.join(' | ')}`);
  await context.close();
}

const server = await serve(siteDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio'];
// Chromium will not start as root without it; nobody else needs it.
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'piecework-web-'));
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
let code = 0;
try {
  if (mode === 'tap') {
    console.log('download:', JSON.stringify(downloadFigures(siteDir)));
    // The phone has a notch and a home bar over the page.
    const phoneInsets = { top: 47, right: 0, bottom: 34, left: 0 };
    for (const [width, height, scale, insets] of [[390, 844, 3, phoneInsets], [540, 960, 1, null]]) {
      // Each size is a new visitor: its own storage.
      const context = await browser.createBrowserContext();
      const { page, errors, first } = await open(context, url, width, height, scale, insets);
      const [drawWidth, drawHeight] = first.drawSize;
      if (drawWidth !== width * scale || drawHeight !== height * scale)
        fail(`${width}x${height}: the game draws ${drawWidth}x${drawHeight}, not the window at its pixel ratio`);
      const edges = insets || { top: 0, right: 0, bottom: 0, left: 0 };
      const expected = [edges.top, edges.right, edges.bottom, edges.left].map((css) => css * scale);
      if (JSON.stringify(first.safeArea) !== JSON.stringify(expected))
        fail(`${width}x${height}: the game keeps clear of ${JSON.stringify(first.safeArea)} drawn pixels, ` +
             `not the page's safe area ${JSON.stringify(expected)}`);
      await new Promise((resolve) => setTimeout(resolve, 3000));
      const before = await state(page);
      console.log(`${width}x${height}@${scale}: first frame ${first.firstFrameMs.toFixed(0)} ms after the page opened, ` +
                  `${before.framesPerSecond} frames a second, ${before.drawCalls} draw calls`);
      await page.screenshot({ path: path.join(shotsDir, `web-${width}x${height}-start.png`) });

      const forSale = before.upgrades.filter((button) => !button.max && button.price <= before.coins);
      if (!forSale.length) fail(`${width}x${height}: nothing affordable at ${before.coins} coins: ${JSON.stringify(before.upgrades)}`);
      const cheapest = forSale.reduce((a, b) => (b.price < a.price ? b : a));
      const at = middle(cheapest.rect);
      await page.touchscreen.tap(at.x, at.y);
      const after = await until(`the ${cheapest.track} purchase`, async () => {
        const now = await state(page);
        const track = now.upgrades.find((button) => button.track === cheapest.track);
        return track.price !== cheapest.price && now.coins !== before.coins ? now : null;
      }, 30);
      console.log(`${width}x${height}: tapped ${cheapest.track} at (${at.x.toFixed(0)}, ${at.y.toFixed(0)}): ` +
                  `${before.coins} coins -> ${after.coins}, its price ${cheapest.price} -> ` +
                  `${after.upgrades.find((button) => button.track === cheapest.track).price}`);
      await page.screenshot({ path: path.join(shotsDir, `web-${width}x${height}-bought.png`) });

      await page.reload();
      const again = await until('the first frame after the reload', async () => {
        const now = await state(page);
        return now && now.framesDrawn >= 1 ? now : null;
      }, 120);
      const kept = again.upgrades.find((button) => button.track === cheapest.track);
      if (kept.price !== after.upgrades.find((button) => button.track === cheapest.track).price)
        fail(`${width}x${height}: the purchase was lost over the reload (${cheapest.track} costs ${kept.price} again)`);
      const stored = await page.evaluate(() => window.piecework.analytics().length);
      if (stored === 0) fail(`${width}x${height}: no analytics events in the browser's storage`);
      console.log(`${width}x${height}: after the reload ${cheapest.track} still costs ${kept.price}; ${stored} analytics events stored`);
      await page.screenshot({ path: path.join(shotsDir, `web-${width}x${height}-reloaded.png`) });
      if (errors.length) fail(`${width}x${height}: the page reported errors: ${errors.join(' | ')}`);
      await context.close();
    }
  } else if (mode === 'save') {
    await playDesktopSave(browser, url);
  } else {
    const context = await browser.createBrowserContext();
    const { page, errors } = await open(context, url, 390, 844, 2);
    const level = (await state(page)).level;
    // The level plays on its own; the game time is hurried along, a minute
    // at a time. A bonus offer that covers the screen is declined, as a
    // player would, with a tap on its close button.
    let won = null;
    await until('the win screen', async () => {
      await page.evaluate(() => window.piecework.fastForward(60));
      const now = await state(page);
      if (now.popupClose && now.popupClose.tappable) {
        const close = middle(now.popupClose);
        await page.touchscreen.tap(close.x, close.y);
        await page.evaluate(() => window.piecework.fastForward(1));
        return null;
      }
      if (now.winButton && now.winButton.tappable) won = now;
      return won;
    }, 240);
    await page.screenshot({ path: path.join(shotsDir, 'web-win.png') });
    const at = middle(won.winButton);
    await page.touchscreen.tap(at.x, at.y);
    const next = await until('the next level', async () => {
      await page.evaluate(() => window.piecework.fastForward(1));
      const now = await state(page);
      return !now.winScreen && now.upgrades.length ? now : null;
    }, 60);
    if (next.level !== level + 1) fail(`after the win the game is at level ${next.level}, not ${level + 1}`);
    console.log(`level ${level} won with ${won.coins} coins; the win screen's button led to level ${next.level}`);
    await page.screenshot({ path: path.join(shotsDir, 'web-next-level.png') });

    // Offline after the first visit: with the server gone, the page, the
    // program and its data come from the service worker's copy, and the
    // won level was saved.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await until('the offline copy', () => page.evaluate(async () => {
      const names = await caches.keys();
      if (names.length !== 1) return false;
      const kept = await (await caches.open(names[0])).keys();
      return ['piecework.wasm', 'piecework.data', 'piecework.js'].every((name) => kept.some((request) => request.url.endsWith('/' + name)));
    }), 60);
    await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
    await page.reload();
    const offline = await until('the first frame offline', async () => {
      const now = await state(page);
      return now && now.framesDrawn >= 1 ? now : null;
    }, 120);
    if (offline.level !== next.level) fail(`offline, the game opened at level ${offline.level}, not ${next.level}`);
    console.log(`offline (no server): the page opened from its kept copy at level ${offline.level}`);
    await page.screenshot({ path: path.join(shotsDir, 'web-offline.png') });
    if (errors.length) fail(`the page reported errors: ${errors.join(' | ')}`);
    await context.close();
  }
} catch (error) {
  console.error('web test failed:', error.message);
  code = 1;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(code);
