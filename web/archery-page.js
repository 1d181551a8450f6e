// The page's side of the browser build: fetches the game's data files served
// beside the page into /data (all but the language files, which the game
// fetches itself by GET from data/ beside the page, as --data-url), mounts
// the browser's storage (IndexedDB) on /save, sizes the canvas to the screen,
// then starts the game.
//
// Saves: the game writes prefs.json whole (a temporary file renamed over it)
// and then calls Module.persistSaves(path), which copies the save folder's
// changed files into IndexedDB in one transaction: it commits whole or not at
// all, so a tab closed during a copy leaves the copy before it, whole. (IDBFS's
// own syncfs does the same in one transaction, but reports a failed copy as
// done, or never answers at all, which would stop every later copy.) Copies
// run one at a time; a write made meanwhile is copied by the next one.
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

  // The files of /save that differ from the stored copies (IDBFS compares
  // their times), put and deleted in one IndexedDB transaction.
  function copyToStorage(done) {
    const mount = FS.lookupPath('/save').node.mount;
    IDBFS.getLocalSet(mount, (err, local) => {
      if (err) return done(err);
      IDBFS.getRemoteSet(mount, (err, remote) => {
        if (err || !remote) return done(err || new Error('the stored file list cannot be read'));
        const same = (a, b) => a && b && a.timestamp.getTime() === b.timestamp.getTime();
        const changed = Object.keys(local.entries).filter((p) => !same(local.entries[p], remote.entries[p])).sort();
        const gone = Object.keys(remote.entries).filter((p) => !local.entries[p]).sort().reverse();
        if (!changed.length && !gone.length) return done(null);
        let tx;
        try { tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'); } catch (e) { return done(e); }
        tx.oncomplete = () => done(null);
        tx.onabort = () => done(tx.error || new Error('the copy was cut off'));
        const store = tx.objectStore(IDBFS.DB_STORE_NAME);
        try {
          for (const path of changed) {
            IDBFS.loadLocalEntry(path, (err, entry) => { if (err) throw err; store.put(entry, path); });
          }
          for (const path of gone) store.delete(path);
        } catch (e) {
          // A put refused because the transaction already ended: its onabort answers.
          try { tx.abort(); } catch (ended) { /* already ended */ }
        }
      });
    });
  }

  let syncing = false, again = false, lastStamp = 0;
  function persist(path) {
    if (path) {
      // Two writes in one millisecond would look alike: the second would never be copied.
      lastStamp = Math.max(Date.now(), lastStamp + 1);
      try { FS.utime(path, lastStamp, lastStamp); } catch (e) { /* gone already: nothing to copy */ }
    }
    if (!storageRead) return;
    if (syncing) { again = true; return; }
    syncing = true;
    let answered = false;
    const answer = (err) => {
      if (answered) return;
      answered = true;
      syncing = false;
      if (err) console.error('archery: saving to browser storage failed: ' + (err.message || err));
      if (again) { again = false; persist(); }
    };
    try { copyToStorage(answer); } catch (e) { answer(e); }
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

  // The stored files into /save, read in one transaction: all of them or, on
  // any failure, none (IDBFS's own syncfs reports a failed read as done, and
  // the game would then start on an empty save and copy it over the stored one).
  function loadFromStorage(done) {
    const mount = FS.lookupPath('/save').node.mount;
    IDBFS.getRemoteSet(mount, (err, remote) => {
      if (err || !remote) return done(err || new Error('the stored file list cannot be read'));
      let tx;
      try { tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readonly'); } catch (e) { return done(e); }
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      const entries = {};
      for (const path of Object.keys(remote.entries)) {
        const get = store.get(path);
        get.onsuccess = () => { if (get.result) entries[path] = get.result; };
      }
      tx.onabort = () => done(tx.error || new Error('the read was cut off'));
      tx.oncomplete = () => {
        try {
          for (const path of Object.keys(entries).sort()) {
            IDBFS.storeLocalEntry(path, entries[path], (e) => { if (e) throw e; });
          }
        } catch (e) {
          return done(e);
        }
        done(null);
      };
    });
  }

  // Set once the stored save has been read: until then nothing is copied back,
  // so a visit that could not read it never replaces it.
  let storageRead = false;
  function mountSaves() {
    return new Promise((resolve) => {
      FS.mkdir('/save');
      FS.mount(IDBFS, {}, '/save');
      let answered = false;
      const answer = (err) => {
        if (answered) return;
        answered = true;
        if (err) {
          console.error('archery: browser storage cannot be read (' + (err.message || err) +
                        '); this visit is not saved, and the stored save is left as it was');
        } else {
          storageRead = true;
        }
        resolve(storageRead);
      };
      setTimeout(() => answer(new Error('no answer within 20 s')), 20000);
      try { loadFromStorage(answer); } catch (e) { answer(e); }
    });
  }

  window.Module = {
    canvas: canvas,
    persistSaves: persist,
    print: (text) => console.log(text),
    // The game's notes come on stdout, its warnings and errors (and the runtime's) on stderr.
    printErr: (text) => (/^warning: /.test(text) ? console.warn : console.error)(text),
    onRuntimeInitialized: async () => {
      try {
        fitCanvas();
        const [, stored] = await Promise.all([fetchData(), mountSaves()]);
        status.style.display = 'none';
        const args = ['--data-dir', '/data', '--data-url', new URL('data/', location.href).href,
                      '--width', String(canvas.width), '--height', String(canvas.height)];
        if (!stored) {
          // A save folder under a plain file cannot be made: every write fails,
          // and the game tells the player that progress is not saved.
          FS.writeFile('/unsaved', '');
          args.push('--save-dir', '/unsaved/save');
        }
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
  // The sound starts suspended until the player touches the page. A phone
  // lets it start only from a finished touch, a click or a key (SDL's own
  // wake-up listens for the touch's start, which a phone does not count), and
  // it may suspend it again after an interruption such as a call.
  function wakeSound() {
    const ctx = window.Module.SDL2 && window.Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume().catch(() => {});
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) document.addEventListener(type, wakeSound, true);
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
})();
