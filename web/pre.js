// Runs before the game's main: the profile folder on IndexedDB, read in before the game opens it
// and written back after each change the game commits; audio unlocked by the first touch.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Under node (holdline script) the game keeps its profiles where the command line says.
  if (typeof window === 'undefined') return;
  var folder = '/profile';
  var hasStorage = false;
  try {
    hasStorage = typeof indexedDB !== 'undefined' && !!indexedDB;
  } catch (e) {
    // Some browsers throw on merely looking at indexedDB when the page may not store anything.
  }
  if (!hasStorage) {
    Module.holdlineStorageProblem = 'the browser keeps no data for this page (it offers it no IndexedDB)';
    return;
  }
  FS.mkdir(folder);
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    Module.holdlineStorageProblem = 'the browser keeps no data for this page (' + e + ')';
    return;
  }
  addRunDependency('holdline-profile');
  try {
    FS.syncfs(true, function (error) {
      if (error) Module.holdlineStorageProblem = 'the browser refuses to keep data for this page (' + error + ')';
      removeRunDependency('holdline-profile');
    });
  } catch (e) {
    Module.holdlineStorageProblem = 'the browser refuses to keep data for this page (' + e + ')';
    removeRunDependency('holdline-profile');
  }
});

// A commit writes the folder back once the frame that made it is over (the files are whole again
// then); commits during a write are written by one more write after it.
(function () {
  var writing = false;
  var again = false;
  var queued = false;
  function write() {
    queued = false;
    if (Module.holdlineStorageProblem) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        var why = error && error.message ? error.message : String(error);
        Module.holdlineStorageProblem = 'the browser refused to keep the game\'s data (' + why + ')';
        if (Module.onStorageRefused) Module.onStorageRefused(Module.holdlineStorageProblem);
        return;
      }
      if (Module.onStorageWritten) Module.onStorageWritten();
      if (again) {
        again = false;
        write();
      }
    });
  }
  Module.holdlinePersist = function () {
    if (queued) return;
    queued = true;
    setTimeout(write, 0);
  };
})();

// How the page draws, decided before the game starts: with WebGL where the browser's GL runs on
// a GPU, in software into a 2D canvas where WebGL is itself drawn in software (a headless browser,
// a blocklisted GPU): there each WebGL frame is rasterised on the CPU and then read back whole for
// the browser's software compositor, which costs more than drawing it in software in the first
// place. index.html?renderer=webgl or ?renderer=software overrides the choice.
(function () {
  if (typeof window === 'undefined') return;
  var asked = new URLSearchParams(location.search).get('renderer');
  var gl = null;
  var name = '';
  try {
    gl = document.createElement('canvas').getContext('webgl');
    if (gl) {
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
    }
  } catch (e) {
    gl = null;
  }
  if (gl) {
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  }
  var software = !gl || /swiftshader|llvmpipe|softpipe|lavapipe|software/i.test(name);
  if (asked === 'webgl' || asked === 'software') {
    Module.holdlineRenderer = asked;
    Module.holdlineRendererWhy = 'asked for by the page\'s address';
  } else {
    Module.holdlineRenderer = software ? 'software' : 'webgl';
    Module.holdlineRendererWhy = !gl ? 'the browser offers no WebGL'
                                     : 'the browser\'s WebGL is ' + (software ? 'drawn in software: ' : '') + name;
  }
})();

// Browsers start audio only from a player's gesture: the first touch, click or key resumes it.
(function () {
  if (typeof window === 'undefined') return;
  var events = ['touchend', 'pointerup', 'mouseup', 'keydown'];
  function unlock() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') {
      events.forEach(function (name) { window.removeEventListener(name, unlock, true); });
    }
  }
  events.forEach(function (name) { window.addEventListener(name, unlock, true); });
})();

// Where a control (by its scene object's name) or a point of the world is on the page, in CSS
// pixels, or null when it is not on the screen now: for tests that tap as a finger does.
Module.holdlinePointOf = function (control, worldX, worldY) {
  if (!Module.holdlinePlay) return null;
  var out = _malloc(8);
  var found = ccall('holdline_page_point', 'number', ['number', 'string', 'number', 'number', 'number'],
                    [Module.holdlinePlay, control || '', worldX || 0, worldY || 0, out]);
  var point = found ? {x: HEAPF32[out >> 2], y: HEAPF32[(out >> 2) + 1]} : null;
  _free(out);
  return point;
};
