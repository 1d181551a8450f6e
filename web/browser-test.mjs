// The browser build in headless Chromium, as a phone in portrait with touch:
// the menu comes up (without Exit) with the language file fetched by GET, the
// first touch starts the sound, Play's tap loads a level, a drag and release
// hits the first goblin and more shots kill it, the coins paid are saved and
// found again after a reload; a copy to the browser's storage cut off half-way
// leaves the save before it, a torn save in storage is set aside and the game
// starts; in Russian the menu speaks Russian. Screenshots must be real pictures.
//   node web/browser-test.mjs URL [SCREENSHOT_DIR]     (default build-web/test-shots)
// Needs puppeteer-core (NODE_PATH) and Debian's chromium; downloads nothing.
import { createRequire } from 'module';
import fs from 'fs';
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const shots = process.argv[3] || 'build-web/test-shots';
if (!url || !/^http:\/\/127\.0\.0\.1:[0-9]+\/$/.test(url)) {
  console.error('usage: node web/browser-test.mjs http://127.0.0.1:PORT/ [SCREENSHOT_DIR]');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (ok) passed++; else failed++;
}
function finish(note) {
  if (note) console.log(note);
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// A hung browser must not hang the test command.
const watchdog = setTimeout(() => {
  failed++;
  console.log('FAIL the browser test did not finish within 6 minutes');
  finish();
}, 6 * 60 * 1000);

// The page must wait for a touch to start its sound, as on a phone.
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
let browser;
try {
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                     headless: true, args, protocolTimeout: 120000 });
} catch (e) {
  failed++;
  console.log('FAIL chromium does not start: ' + e.message);
  finish();
}

// A page as a phone, with what it logs and requests kept for the checks.
async function phone(context, language) {
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  if (language) {
    // The browser's language is what the game takes for the system's at a first launch.
    await page.evaluateOnNewDocument((lang) => {
      Object.defineProperty(navigator, 'languages', { get: () => [lang] });
      Object.defineProperty(navigator, 'language', { get: () => lang });
    }, language);
  }
  const log = { errors: [], warnings: [], requests: [] };
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') log.errors.push('console: ' + m.text());
    if (m.type() === 'warn' || m.type() === 'warning') log.warnings.push(m.text());
  });
  page.on('requestfinished', (r) => log.requests.push({ method: r.method(), url: r.url(), status: r.response()?.status() }));
  page.on('requestfailed', (r) => log.errors.push('request failed: ' + r.url()));
  return { page, log };
}

// The game's own state dump; "{}" while the page is still starting.
const state = async (page) => JSON.parse(await page.evaluate(() => {
  try { return UTF8ToString(Module._archery_state()); } catch (e) { return '{}'; }
}));
const waitFor = async (page, test, seconds) => {
  for (let i = 0; i < seconds * 4; i++) {
    const s = await state(page);
    if (test(s)) return s;
    await sleep(250);
  }
  return null;
};
// The scene `name` once it has run a second: its start-up hooks have all run.
const settled = async (page, name, seconds) => {
  if (!await waitFor(page, (s) => s.scene === name, seconds)) return null;
  await sleep(1000);
  const s = await state(page);
  return s.scene === name ? s : null;
};
// Where a world point shows in the 390x844 viewport (CSS pixels, y down),
// from the main camera in the state dump, as the game's camera projects it.
function screenOf(s, world, width = 390, height = 844) {
  const cam = (s.objects || []).find((o) => o.tag === 'MainCamera' && o.components.some((c) => c.type === 'Camera'));
  if (!cam) return null;
  const c = cam.components.find((k) => k.type === 'Camera');
  const rad = Math.PI / 180, aspect = width / height;
  let vertical = c.fieldOfView;
  if (c.minHorizontalFieldOfView > 0)
    vertical = Math.max(vertical, 2 * Math.atan(Math.tan(c.minHorizontalFieldOfView * rad / 2) / aspect) / rad);
  const t = Math.tan(vertical * rad / 2);
  const [ex, ey, ez] = cam.rotation.map((a) => a * rad);
  const turn = ([x, y, z]) => {  // about z, then x, then y
    [x, y] = [x * Math.cos(ez) - y * Math.sin(ez), x * Math.sin(ez) + y * Math.cos(ez)];
    [y, z] = [y * Math.cos(ex) - z * Math.sin(ex), y * Math.sin(ex) + z * Math.cos(ex)];
    [x, z] = [x * Math.cos(ey) + z * Math.sin(ey), -x * Math.sin(ey) + z * Math.cos(ey)];
    return [x, y, z];
  };
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const d = world.map((v, i) => v - cam.position[i]);
  const depth = dot(d, turn([0, 0, 1]));
  if (depth <= 0) return null;
  const nx = dot(d, turn([1, 0, 0])) / (depth * t * aspect), ny = dot(d, turn([0, 1, 0])) / (depth * t);
  return { x: (nx + 1) / 2 * width, y: (1 - ny) / 2 * height };
}
const objectAt = (s, path) => (s.objects || []).find((o) => o.path === path);
const label = (s, path) => objectAt(s, path)?.components.find((c) => c.type === 'Text')?.text;
const fetchedByGet = (log, file) => log.requests.some((r) => r.method === 'GET' && r.status === 200 &&
                                                             new URL(r.url).pathname === '/data/' + file);

// A real picture: many colours, not one flat fill (decoded by the page's own canvas).
async function shoot(page, name) {
  const file = `${shots}/${name}`;
  await page.screenshot({ path: file });
  const n = await page.evaluate(async (b64) => {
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
  check(n > 200, `${file} is a real picture (${n} colours sampled)`);
}

// The save as the browser's storage holds it (not the page's copy in memory).
const storedSave = (page) => page.evaluate(() => new Promise((done) => {
  const open = indexedDB.open('/save');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/save/prefs.json');
    get.onsuccess = () => { open.result.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : null); };
    get.onerror = () => { open.result.close(); done(null); };
  };
}));
const memorySave = (page) => page.evaluate(() => {
  try { return FS.readFile('/save/prefs.json', { encoding: 'utf8' }); } catch (e) { return ''; }
});
// Takes out of the log the messages from `from` on that match `pattern` (an
// expected failure); true when there was one.
const expected = (log, from, pattern) => {
  const mine = log.errors.splice(from);
  log.errors.push(...mine.filter((m) => !pattern.test(m)));
  return mine.some((m) => pattern.test(m));
};
const coins = (text) => { const m = /Coin&(-?[0-9]+)/.exec(text || ''); return m ? Number(m[1]) : null; };

try {
  const { page, log } = await phone(browser.defaultBrowserContext(), 'en-US');
  await page.goto(url + '?seed=3');
  const menu = await settled(page, 'Menu', 90);
  check(menu !== null, 'the menu scene comes up');
  if (menu) {
    check(objectAt(menu, 'Canvas/Exit')?.active === false, 'the menu hides Exit in a page');
    check(objectAt(menu, 'Canvas/Play')?.active === true, 'the menu shows Play');
    check(fetchedByGet(log, 'lang/English.json'), 'the game fetched data/lang/English.json by GET');
    check(label(menu, 'Canvas/Play/Label') === 'PLAY', `Play reads "${label(menu, 'Canvas/Play/Label')}"`);
    const listed = fs.existsSync('build-web/site/data-files.txt') ? fs.readFileSync('build-web/site/data-files.txt', 'utf8') : '';
    check(listed.includes('data/scenes/') && !listed.includes('data/lang/'),
          'the page copies the scenes in but not the language files');
    const a = await state(page);
    await sleep(4000);
    const b = await state(page);
    console.log(`frame rate at the menu: ${((b.frame - a.frame) / 4).toFixed(1)} per real second`);
    await shoot(page, 'web-menu.png');

    // Sound: held until the first touch, then the mixer feeds the browser.
    const audio = () => page.evaluate(() => ({
      context: Module.SDL2?.audioContext?.state || 'none',
      calls: window.archeryAudio?.calls || 0,
      peak: window.archeryAudio?.peak || 0,
    }));
    // Headless Chromium lets sound start without a touch; a phone does not,
    // so the context is put back to where a phone holds it before the tap.
    await page.evaluate(() => Module.SDL2?.audioContext?.suspend());
    check((await audio()).context === 'suspended', `before any touch the sound waits (${(await audio()).context})`);
    await page.evaluate(() => {
      const node = Module.SDL2?.audio?.scriptProcessorNode;
      if (!node) return;
      const feed = node.onaudioprocess;
      window.archeryAudio = { calls: 0, peak: 0 };
      node.onaudioprocess = (e) => {
        feed(e);
        window.archeryAudio.calls++;
        for (const v of e.outputBuffer.getChannelData(0)) window.archeryAudio.peak = Math.max(window.archeryAudio.peak, Math.abs(v));
      };
    });

    // Held upright, Play is the first of the buttons centred in the lower half (390x844).
    await page.touchscreen.tap(195, 546);
    const level = await waitFor(page, (s) => s.scene && s.scene !== 'Menu' && s.scene !== 'Init', 30);
    check(level !== null, `Play's tap loads a level (${level && level.scene})`);
    const heard = await audio();
    check(heard.context === 'running' && heard.calls > 0,
          `after the first touch the sound runs and the mixer is fed (${heard.context}, ${heard.calls} buffers)`);
    if (level) {
      // A first launch: the shooting tutorial demonstrates, then the first goblin comes.
      // The first goblin: tapped, so that it is the target whatever else the stage sends.
      const goblinOf = (s) => (s.objects || []).find((o) => o.components.some((c) => c.type === 'Enemy' && c.typeEnemy === 'Goblin'));
      const foe = (s) => goblinOf(s)?.components.find((c) => c.type === 'Enemy');
      const first = await waitFor(page, (s) => foe(s), 60);
      check(first !== null, 'the first goblin comes after the demonstration');
      await sleep(1500);
      if (first) {
        const g = goblinOf(await state(page));
        const at = screenOf(await state(page), [g.position[0], g.position[1] + 0.85, g.position[2]]);
        if (at) await page.touchscreen.tap(at.x, at.y);
        await sleep(500);
        check(foe(await state(page))?.isSelectedEnemy === true,
              `a tap on the goblin (at ${at && Math.round(at.x)},${at && Math.round(at.y)}) makes it the target`);
      }
      // Drawn down and to the right from the middle, released: this lands on the first goblin.
      const shot = async (picture) => {
        const t0 = Date.now(), a = await state(page);
        await page.touchscreen.touchStart(195, 420);
        for (let i = 1; i <= 10; i++) { await page.touchscreen.touchMove(195 + 6 * i, 420 + 6 * i); await sleep(40); }
        await sleep(300);
        if (picture) await shoot(page, picture);
        await page.touchscreen.touchEnd();
        await sleep(2500);
        const b = await state(page);
        console.log(`frame rate in ${b.scene}: ${((b.frame - a.frame) / ((Date.now() - t0) / 1000)).toFixed(1)} per real second`);
        return b;
      };
      let after = await shot('web-level-drag.png');
      const hit = foe(after);
      check(first && hit && hit.Health < foe(first).Health,
            `the drag and release hits the goblin (health ${first && foe(first).Health} -> ${hit && hit.Health})`);
      for (let i = 0; i < 4 && foe(after) && !foe(after).isDead; i++) after = await shot(null);
      check(foe(after) && foe(after).isDead, 'more shots kill it');
      check((await audio()).peak > 0.01, `the shots were heard (peak ${(await audio()).peak.toFixed(3)})`);
      await sleep(3000);
    }
  }

  // Saves: what the game wrote reaches IndexedDB, and a reload reads it back.
  const saved = await memorySave(page);
  check(coins(saved) > 0, `the game saved the coins it paid (${coins(saved)})`);
  check(await storedSave(page) === saved, 'the browser storage holds the same save');
  await page.reload();
  await waitFor(page, (s) => s.scene === 'Menu', 90);
  const reloaded = await memorySave(page);
  check(reloaded === saved && saved.length > 0, `after a reload the save is there as it was written (coins ${coins(reloaded)})`);

  // A visit that cannot read the storage plays unsaved, tells the player so,
  // and leaves the stored save as it was.
  {
    const { page: blind, log: blindLog } = await phone(browser.defaultBrowserContext(), 'en-US');
    await blind.evaluateOnNewDocument(() => {
      const open = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
        if (mode === 'readonly') throw new DOMException('the storage is unreadable here', 'UnknownError');
        return open.call(this, names, mode, ...rest);
      };
    });
    await blind.goto(url + '?seed=3');
    const up = await waitFor(blind, (s) => s.scene === 'Menu' && objectAt(s, 'SaveWarning'), 90);
    check(up !== null, 'with its storage unreadable the game comes up and says progress is not saved');
    check(expected(blindLog, 0, /browser storage cannot be read/), 'and the page says why');
    await blind.close();
    check(await storedSave(page) === saved, 'and the stored save is left as it was');
  }

  // A copy cut off half-way (the tab closed during it): its transaction never
  // commits, and the storage keeps the save before it, whole.
  const from = log.errors.length;
  await page.evaluate(() => new Promise((done) => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      IDBObjectStore.prototype.put = put;
      const request = put.apply(this, args);
      this.transaction.abort();
      setTimeout(done, 500);
      return request;
    };
    FS.writeFile('/save/prefs.json', FS.readFile('/save/prefs.json', { encoding: 'utf8' }).replace(/Coin&[0-9]+/, 'Coin&999999'));
    Module.persistSaves('/save/prefs.json');
  }));
  check(await storedSave(page) === saved, 'a copy cut off half-way leaves the save before it in storage');
  check(expected(log, from, /saving to browser storage failed/), 'and the page says the copy failed');

  // A torn save in storage: the game starts, with the torn text kept aside.
  const torn = saved.slice(0, Math.floor(saved.length / 2));
  await page.evaluate((text) => new Promise((done) => {
    const open = indexedDB.open('/save');
    open.onsuccess = () => {
      const store = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      const get = store.get('/save/prefs.json');
      get.onsuccess = () => {
        const entry = get.result;
        entry.contents = new TextEncoder().encode(text);
        entry.timestamp = new Date();
        store.put(entry, '/save/prefs.json').onsuccess = () => { open.result.close(); done(); };
      };
    };
  }), torn);
  await page.reload();
  const started = await waitFor(page, (s) => s.scene === 'Menu', 90);
  check(started !== null, 'with a torn save in storage the game still comes up');
  check(log.warnings.some((m) => /save store .*could not be read .*moved it to/.test(m)), 'and says where it put the torn save');
  await sleep(1000);
  await page.reload();
  await waitFor(page, (s) => s.scene === 'Menu', 90);
  const kept = await page.evaluate(() => FS.readdir('/save').filter((f) => f.startsWith('prefs.json.unreadable-'))
    .map((f) => FS.readFile('/save/' + f, { encoding: 'utf8' })));
  check(kept.includes(torn), `the torn save is kept aside in storage, across a reload (${kept.length} kept)`);
  const fresh = await memorySave(page);
  check(fresh === '' || fresh.startsWith('{'), 'the save in use is whole');
  check(log.errors.length === 0, 'nothing failed in the console' + (log.errors.length ? ': ' + log.errors.join('; ') : ''));
  await page.close();

  // A first launch in Russian, in storage of its own.
  const ru = await browser.createBrowserContext();
  const { page: rpage, log: rlog } = await phone(ru, 'ru-RU');
  await rpage.goto(url + '?seed=3');
  const rmenu = await settled(rpage, 'Menu', 90);
  check(rmenu !== null, 'the menu comes up in a Russian browser');
  if (rmenu) {
    check(fetchedByGet(rlog, 'lang/Russian.json'), 'the game fetched data/lang/Russian.json by GET');
    const text = label(rmenu, 'Canvas/Play/Label') || '';
    check(/^[А-ЯЁ]+$/.test(text), `Play reads "${text}" in Russian`);
    await shoot(rpage, 'web-menu-ru.png');
  }
  check(rlog.errors.length === 0, 'nothing failed in the Russian page' + (rlog.errors.length ? ': ' + rlog.errors.join('; ') : ''));
  await ru.close();
} catch (e) {
  failed++;
  console.log('FAIL the browser test stopped: ' + (e && e.stack || e));
} finally {
  clearTimeout(watchdog);
  await browser.close().catch(() => {});
}
finish();
