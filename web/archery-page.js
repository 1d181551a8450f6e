// The page's side of the browser build: fetches the data folder served beside
// the page into /data, mounts the browser's storage (IndexedDB) on /save,
// sizes the canvas to the screen, then starts the game. Saves: the game calls
// Module.persistSaves() after every completed write; copies to IndexedDB run
// one at a time, and a write made meanwhile is copied by the next one.
'use strict';
(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const say = (text) => { status.textContent = text; };

  // The drawing buffer follows the canvas's size on screen, in device pixels.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  }

  let syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('archery: saving to browser storage failed: ' + err);
      else console.log('archery: saves stored');
      if (again) { again = false; persist(); }
    });
  }

  // Paths come from the build's own list; each must stay inside data/.
  async function fetchData() {
    const list = await fetch('data-files.txt', { cache: 'no-cache' });
    if (!list.ok) throw new Error('data-files.txt: HTTP ' + list.status);
    const paths = (await list.text()).split('\n').filter((p) => p.startsWith('data/') && !p.split('/').includes('..'));
    let done = 0;
    const files = await Promise.all(paths.map(async (path) => {
      const r = await fetch(path.split('/').map(encodeURIComponent).join('/'));
      if (!r.ok) throw new Error(path + ': HTTP ' + r.status);
      const bytes = new Uint8Array(await r.arrayBuffer());
      say('Loading… ' + Math.round(100 * ++done / paths.length) + '%');
      return [path, bytes];
    }));
    for (const [path, bytes] of files) {
      const parts = path.split('/');
      let dir = '';
      for (const part of parts.slice(0, -1)) {
        dir += '/' + part;
        try { FS.mkdir(dir); } catch (e) { /* already there */ }
      }
      FS.writeFile('/' + path, bytes);
    }
  }

  function mountSaves() {
    return new Promise((resolve) => {
      FS.mkdir('/save');
      FS.mount(IDBFS, {}, '/save');
      FS.syncfs(true, (err) => {
        if (err) console.error('archery: browser storage cannot be read: ' + err);
        resolve();
      });
    });
  }

  window.Module = {
    canvas: canvas,
    persistSaves: persist,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: async () => {
      try {
        fitCanvas();
        await Promise.all([fetchData(), mountSaves()]);
        status.style.display = 'none';
        const args = ['--data-dir', '/data', '--width', String(canvas.width), '--height', String(canvas.height)];
        // ?seed=N picks one sequence of play (tests); anything else is ignored.
        const seed = new URLSearchParams(location.search).get('seed');
        if (seed && /^[0-9]{1,18}$/.test(seed)) args.push('--seed', seed);
        Module.callMain(args);
      } catch (e) {
        say('The game cannot start: ' + e.message);
        console.error('archery: ' + e.message);
      }
    },
  };
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
})();
