'use strict';
// Starts the game in its page: the profile kept in IndexedDB, the canvas at the screen's pixel
// ratio, full screen and sound on the first tap, saving when the page is hidden. Arguments for
// the game come as ?arg=... (repeated), so tests can start headless bot runs in the browser.
(function () {
  const message = document.getElementById('message');
  function show(text) {
    message.textContent = text;
    message.hidden = false;
  }
  if (!window.crossOriginIsolated) {
    show('Floeguard cannot start on this page: it is not cross-origin isolated, so the browser ' +
         'withholds the shared memory the game\'s threads need. The server must send ' +
         '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: ' +
         'require-corp" (floeguard-server --web does).');
    window.fgStatus = 'not-isolated';
    return;
  }

  // Beyond twice the CSS pixels a phone's GPU fills more than it shows.
  const kMaxPixelRatio = 2;
  const realRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio',
                        { get: () => Math.min(realRatio, kMaxPixelRatio) });

  const args = new URLSearchParams(location.search).getAll('arg');
  // The game's art and skeletons, packaged with it.
  if (!args.includes('--assets')) {
    args.push('--assets', '/assets');
  }
  // The online server: the page's own origin, unless the page names another (CORS).
  const backend = document.querySelector('meta[name="floeguard-backend"]')?.content ||
                  location.origin;
  if (!args.includes('--headless') && !args.includes('--backend')) {
    args.push('--backend', backend);
  }
  // The built files' content-hashed names (tools/web-site.sh), or the plain ones.
  const files = window.fgFiles || {};
  const locate = (name) => files[name] || name;
  const home = '/home/web_user';  // the game's profile and raster cache live under it
  const output = [];
  window.fgOutput = output;
  window.fgSaves = 0;

  // Saves the files under home to IndexedDB; one save at a time, a failed one again later.
  let saving = false;
  let again = false;
  function save() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    Module.FS.syncfs(false, (error) => {
      saving = false;
      if (error) {
        console.warn('saving the profile failed; trying again', error);
        setTimeout(save, 1000);
        return;
      }
      window.fgSaves++;
      if (again) {
        again = false;
        save();
      }
    });
  }
  window.fgSave = save;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      save();
    }
  });
  window.addEventListener('pagehide', save);

  // The first tap of a touch screen takes the whole screen (browsers allow it only then);
  // SDL resumes the sound on the same tap.
  window.addEventListener('pointerdown', (event) => {
    const root = document.documentElement;
    if (event.pointerType === 'touch' && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }, { once: true });

  const canvas = document.getElementById('canvas');
  window.Module = {
    canvas,
    locateFile: (name) => locate(name),
    print: (line) => {
      output.push(line);
      console.log(line);
    },
    printErr: (line) => console.warn(line),
    preRun: [() => {
      Module.FS.mount(Module.IDBFS, {}, home);
      Module.addRunDependency('profile');
      Module.FS.syncfs(true, (error) => {
        if (error) {
          console.warn('the saved profile could not be read; starting afresh', error);
        }
        Module.removeRunDependency('profile');
      });
    }],
    onRuntimeInitialized: () => {
      window.fgStatus = 'running';
      // Compiled, its threads' workers loaded, its files and profile in place: the start's
      // phases are marked for tests/web/figures.mjs.
      performance.mark('fg-runtime-ready');
      // A headless run returns its exit code here; a windowed one starts its frames and ends
      // through onExit.
      const start = performance.now();
      const code = Module.callMain(args);
      performance.mark('fg-main-returned');
      if (args.includes('--headless')) {
        window.fgRunMs = performance.now() - start;
        window.fgExit = code;
        window.fgStatus = 'exited';
      }
    },
    onExit: (code) => {
      window.fgExit = code;
      window.fgStatus = 'exited';
      save();
    },
    onAbort: (what) => {
      window.fgStatus = 'aborted';
      show('Floeguard stopped: ' + what);
    },
  };
  const script = document.createElement('script');
  script.src = locate('floeguard.js');
  document.body.appendChild(script);
})();
