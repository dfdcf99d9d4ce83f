// Linked in front of the game's script (--pre-js): the page's side of the
// browser backend (engine/backend/web) and the functions the page's console
// and tests use. Runs in the game's own scope, so FS and the heap are
// at hand.
Module.pieceworkPage = Module.pieceworkPage || {
  failed: (text) => console.error(text),
  firstFrame: () => {},
};

// The player's files: /data is kept in the browser's local storage, one
// entry a file. It is read in before the program starts; the backend asks
// for a copy out after every frame that changed it, and at once when the
// page is hidden or left. Local storage is written at once, inside the
// caller's event, so a save made as the page goes away is kept.
Module.pieceworkStorage = {
  prefix: 'piecework:/data/',
  persisted: 0,
  stored: new Map(), // name -> the text last stored for it
  encode(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  },
  decode(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  },
  files(folder, into) {
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) this.files(path, into);
      else into.push(path);
    }
    return into;
  },
  load() {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (!key.startsWith(this.prefix)) continue;
      const name = key.substring(this.prefix.length);
      try {
        const text = localStorage.getItem(key);
        const path = '/data/' + name;
        const folder = path.substring(0, path.lastIndexOf('/'));
        if (folder !== '/data') FS.mkdirTree(folder);
        FS.writeFile(path, this.decode(text));
        this.stored.set(name, text);
      } catch (error) {
        // A damaged entry is left where it is and the game goes on without the file.
        console.error('piecework: the stored file ' + name + ' could not be read', error);
      }
    }
  },
  persist() {
    const present = new Set();
    for (const path of this.files('/data', [])) {
      const name = path.substring('/data/'.length);
      present.add(name);
      const text = this.encode(FS.readFile(path));
      if (this.stored.get(name) === text) continue;
      try {
        localStorage.setItem(this.prefix + name, text);
        this.stored.set(name, text);
      } catch (error) {
        console.error('piecework: the file ' + name + ' could not be stored (storage full?)', error);
      }
    }
    for (const name of [...this.stored.keys()]) {
      if (present.has(name)) continue;
      localStorage.removeItem(this.prefix + name);
      this.stored.delete(name);
    }
    this.persisted++;
  },
};
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir('/data');
  try {
    Module.pieceworkStorage.load();
  } catch (error) {
    console.error('piecework: the stored files could not be read; starting afresh', error);
  }
});

// The page's safe area in CSS pixels, [top, right, bottom, left]: the page
// covers the whole screen (viewport-fit=cover), so a phone's notch and home
// bar lie over it. Read from an unseen element padded by the insets.
Module.pieceworkSafeArea = () => {
  let probe = document.getElementById('piecework-safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'piecework-safe-area';
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
    document.body.appendChild(probe);
  }
  const style = getComputedStyle(probe);
  return ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map((edge) => parseFloat(style[edge]) || 0);
};

// Sound: browsers start audio only inside a touch, click or key, so the
// context is made (or resumed) on the first of them. The game's mixer fills
// each block (engine::WebAudioDevice).
Module.pieceworkAudio = {
  context: null,
  node: null,
  buffer: 0,
  frames: 2048,
  rate: 48000,
  channels: 2,
  open(rate, channels) {
    this.rate = rate;
    this.channels = channels;
    const start = () => this.start();
    for (const kind of ['pointerdown', 'touchend', 'keydown'])
      window.addEventListener(kind, start, { capture: true });
    this.stopListening = () => {
      for (const kind of ['pointerdown', 'touchend', 'keydown'])
        window.removeEventListener(kind, start, { capture: true });
    };
  },
  start() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!this.context) {
      try {
        this.context = new Context({ sampleRate: this.rate });
      } catch (error) {
        console.warn('piecework: no sound here', error);
        this.stopListening();
        return;
      }
      this.buffer = _malloc(this.frames * this.channels * 4);
      this.node = this.context.createScriptProcessor(this.frames, 0, this.channels);
      this.node.onaudioprocess = (event) => {
        const output = event.outputBuffer;
        _piecework_audio_render(this.buffer, output.length);
        const mixed = HEAPF32.subarray(this.buffer >> 2, (this.buffer >> 2) + output.length * this.channels);
        for (let channel = 0; channel < output.numberOfChannels; channel++) {
          const out = output.getChannelData(channel);
          for (let i = 0; i < output.length; i++) out[i] = mixed[i * this.channels + channel];
        }
      };
      this.node.connect(this.context.destination);
    }
    if (this.context.state === 'suspended') this.context.resume();
    if (this.context.state === 'running') this.stopListening();
    else this.context.onstatechange = () => { if (this.context.state === 'running') this.stopListening(); };
  },
  close() {
    if (this.stopListening) this.stopListening();
    if (this.node) this.node.disconnect();
    if (this.context) this.context.close();
    this.context = null;
    this.node = null;
  },
};

// For the page's console and its tests: `piecework.state()`,
// `piecework.analytics()` (the analytics events as the JSON lines stored
// for them), `piecework.fastForward(seconds)`, `piecework.hold(true|false)`
// (the game's clock stopped or going) and `piecework.picture()` (the
// present moment drawn and read back: { width, height, pixels } with RGBA
// rows from the top, or null while the context is lost).
Module.piecework = {
  state: () => JSON.parse(UTF8ToString(_piecework_state())),
  fastForward: (seconds) => _piecework_fast_forward(seconds),
  hold: (held) => _piecework_hold(held ? 1 : 0),
  picture() {
    const size = _malloc(4);
    try {
      const at = _piecework_picture(size);
      const bytes = HEAP32[size >> 2];
      if (!bytes) return null;
      const [width, height] = Module.piecework.state().drawSize;
      return { width, height, pixels: HEAPU8.slice(at, at + bytes) };
    } finally {
      _free(size);
    }
  },
  analytics() {
    const lines = [];
    for (const name of ['analytics.1.jsonl', 'analytics.jsonl']) {
      try {
        lines.push(...FS.readFile('/data/' + name, { encoding: 'utf8' }).split('\n').filter((line) => line));
      } catch (error) {
        // not written yet
      }
    }
    return lines;
  },
  storedCopies: () => Module.pieceworkStorage.persisted,
};
