// The browser build in headless Chromium, as a phone in portrait with touch:
// the menu comes up (without Exit), Play's tap loads a level, a drag and
// release hits the first goblin and more shots kill it, the coins paid are
// saved, and after a reload the page finds the same save in IndexedDB.
// Screenshots go to docs/screenshots/ and must be real pictures.
//   node web/browser-test.mjs URL [SCREENSHOT_DIR]
// Needs puppeteer-core (NODE_PATH) and Debian's chromium; downloads nothing.
import { createRequire } from 'module';
import fs from 'fs';
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const shots = process.argv[3] || 'docs/screenshots';
if (!url || !/^http:\/\/127\.0\.0\.1:[0-9]+\/$/.test(url)) {
  console.error('usage: node web/browser-test.mjs http://127.0.0.1:PORT/ [SCREENSHOT_DIR]');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // The game's own state dump; "{}" while the page is still starting.
  const state = async () => JSON.parse(await page.evaluate(() => {
    try { return UTF8ToString(Module._archery_state()); } catch (e) { return '{}'; }
  }));
  const waitFor = async (what, test, seconds) => {
    for (let i = 0; i < seconds * 4; i++) {
      const s = await state();
      if (test(s)) return s;
      await sleep(250);
    }
    return null;
  };
  const objectAt = (s, path) => (s.objects || []).find((o) => o.path === path);
  // A real picture: many colours, not one flat fill (decoded by the page's own canvas).
  const colours = async (file) => page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, fs.readFileSync(file).toString('base64'));
  const shoot = async (name) => {
    const file = `${shots}/${name}`;
    await page.screenshot({ path: file });
    const n = await colours(file);
    check(n > 200, `${file} is a real picture (${n} colours sampled)`);
  };

  await page.goto(url + '?seed=3');
  const menu = await waitFor('menu', (s) => s.scene === 'Menu' && s.time > 1.5, 90);
  check(menu !== null, 'the menu scene comes up');
  if (menu) {
    const exit = objectAt(menu, 'Canvas/Exit');
    check(exit && exit.active === false, 'the menu hides Exit in a page');
    check(objectAt(menu, 'Canvas/Play')?.active === true, 'the menu shows Play');
    const a = await state();
    await sleep(4000);
    const b = await state();
    console.log(`frame rate at the menu: ${((b.frame - a.frame) / (b.time - a.time) * (b.timeScale || 1)).toFixed(1)} frames per game second, ` +
                `${((b.frame - a.frame) / 4).toFixed(1)} per real second`);
    await shoot('web-menu.png');

    // Play sits at the left, a little below the middle, in a 390x844 portrait screen.
    await page.touchscreen.tap(82, 409);
    const level = await waitFor('level', (s) => s.scene && s.scene !== 'Menu' && s.scene !== 'Init', 30);
    check(level !== null, `Play's tap loads a level (${level && level.scene})`);
    if (level) {
      // A first launch: the shooting tutorial demonstrates, then the first goblin comes.
      const foe = (s) => (s.objects || []).map((o) => o.components.find((c) => c.type === 'Enemy')).find((c) => c);
      const first = await waitFor('a goblin', (s) => foe(s), 60);
      check(first !== null, 'the first enemy comes after the demonstration');
      await sleep(1500);
      // Drawn down and to the right from the middle, released: this lands on the first goblin.
      const shot = async (picture) => {
        const t0 = Date.now(), a = await state();
        await page.touchscreen.touchStart(195, 420);
        for (let i = 1; i <= 10; i++) { await page.touchscreen.touchMove(195 + 16 * i, 420 + 16 * i); await sleep(40); }
        await sleep(300);
        if (picture) await shoot(picture);
        await page.touchscreen.touchEnd();
        await sleep(2500);
        const b = await state();
        console.log(`frame rate in ${b.scene}: ${((b.frame - a.frame) / ((Date.now() - t0) / 1000)).toFixed(1)} per real second`);
        return b;
      };
      let after = await shot('web-level-drag.png');
      const hit = foe(after);
      check(first && hit && hit.Health < foe(first).Health,
            `the drag and release hits the goblin (health ${first && foe(first).Health} -> ${hit && hit.Health})`);
      for (let i = 0; i < 4 && foe(after) && !foe(after).isDead; i++) after = await shot(null);
      check(foe(after) && foe(after).isDead, 'more shots kill it');
      await sleep(3000);
    }
  }

  // Saves: what the page wrote is in IndexedDB, and a reload reads it back.
  const savedFile = () => page.evaluate(() => { try { return FS.readFile('/save/prefs.json', { encoding: 'utf8' }); } catch (e) { return ''; } });
  const coins = (text) => { const m = /Coin&(-?[0-9]+)/.exec(text); return m ? Number(m[1]) : null; };
  const saved = await savedFile();
  check(coins(saved) > 0, `the game saved the coins it paid (${coins(saved)})`);
  await page.reload();
  await waitFor('menu again', (s) => s.scene === 'Menu', 90);
  const reloaded = await savedFile();
  check(reloaded === saved && saved.length > 0, `after a reload the save is there as it was written (coins ${coins(reloaded)})`);
  check(errors.length === 0, 'no page errors' + (errors.length ? ': ' + errors.join('; ') : ''));
} finally {
  await browser.close();
}
console.log(failures ? `${failures} check(s) failed` : 'every check passed');
process.exit(failures ? 1 : 0);
