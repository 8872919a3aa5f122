// Runs an effect script outside a browser, the way the effect page does: the script calls
// Wendrel.register, then setup and draw are called with a per-frame state `s`. Drawing goes to a
// recording 2D context, or to a recording three.js renderer. Prints one JSON report on standard output.
//
// usage: node run-example.js SCRIPT FRAMES_JSON [THREE_JS]
// FRAMES_JSON is a list of states: {t, dt, critical, progress, intensity, width, height, color:{r,g,b}}.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [scriptPath, framesJson, threePath] = process.argv.slice(2);
const frames = JSON.parse(framesJson);
if (threePath) {
  // As in the effect page: the library runs as a plain script and defines the global THREE.
  vm.runInThisContext(fs.readFileSync(threePath, "utf8"), { filename: threePath });
}

let definition = null;
globalThis.Wendrel = { register: (def) => { definition = def; } };
vm.runInThisContext(fs.readFileSync(scriptPath, "utf8"), { filename: scriptPath });

const fieldsRead = new Set();
function makeState(frame) {
  const { r, g, b } = frame.color;
  const color = {
    r, g, b,
    css: `rgb(${r}, ${g}, ${b})`,
    rgba: (a) => `rgba(${r}, ${g}, ${b}, ${a})`,
  };
  const state = {
    t: frame.t,
    dt: frame.dt,
    progress: frame.critical ? 1 : frame.progress,
    critical: frame.critical,
    secondsLeft: 60,
    intensity: frame.intensity,
    color: new Proxy(color, { get: (o, k) => { fieldsRead.add("color." + String(k)); return o[k]; } }),
    width: frame.width,
    height: frame.height,
    pixelWidth: frame.width * 2,
    pixelHeight: frame.height * 2,
    pixelRatio: 2,
  };
  return new Proxy(state, { get: (o, k) => { fieldsRead.add(String(k)); return o[k]; } });
}

function recordingContext(log) {
  let fillStyle = "";
  let clip = null;
  let path = [];
  const stack = [];
  return {
    set fillStyle(v) { fillStyle = v; },
    get fillStyle() { return fillStyle; },
    save() { stack.push(clip); },
    restore() { clip = stack.pop(); },
    beginPath() { path = []; },
    rect(x, y, w, h) { path.push({ rect: [x, y, w, h] }); },
    moveTo(x, y) { path.push({ quad: [[x, y]] }); },
    lineTo(x, y) { path[path.length - 1].quad.push([x, y]); },
    closePath() {},
    clip() { clip = path.length === 1 && path[0].rect ? path[0].rect : "complex"; },
    fillRect(x, y, w, h) { log.rects.push({ rect: [x, y, w, h], style: fillStyle }); },
    fill() { log.fills.push({ style: fillStyle, clip, quads: path.filter((p) => p.quad).map((p) => p.quad) }); },
    get depth() { return stack.length; },
  };
}

function describeThreeScene(scene, camera) {
  const report = { camera: { fov: camera.fov, aspect: camera.aspect, near: camera.near, far: camera.far,
                             position: camera.position.toArray() },
                   meshes: [], lights: [] };
  scene.updateMatrixWorld(true);
  scene.traverse((object) => {
    if (object.isMesh) {
      const m = object.material;
      report.meshes.push({ geometry: object.geometry.type, parameters: object.geometry.parameters,
                           material: m.type, transparent: m.transparent, opacity: m.opacity,
                           additive: m.blending === THREE.AdditiveBlending, color: m.color.getHex(),
                           emissive: m.emissive ? m.emissive.getHex() : null, metalness: m.metalness ?? null,
                           worldPosition: object.getWorldPosition(new THREE.Vector3()).toArray(),
                           parentRotationY: object.parent.rotation.y });
    }
    if (object.isLight) {
      report.lights.push({ type: object.type, color: object.color.getHex(), intensity: object.intensity });
      if (object.isPointLight) {
        report.siren = { y: object.parent.position.y, scale: object.parent.scale.toArray() };
      }
    }
  });
  return report;
}

async function main() {
  const report = { registered: !!definition, name: definition && definition.name,
                   mode: definition && definition.mode, fps: definition && definition.fps ? definition.fps : null,
                   frames: [] };
  if (!definition || typeof definition.draw !== "function") {
    console.log(JSON.stringify(report));
    return;
  }
  const mode = definition.mode || "2d";
  let api;
  const renders = [];
  if (mode === "2d") {
    api = null; // a fresh context per frame below
  } else if (mode === "three") {
    const renderer = { render: (scene, camera) => renders.push(describeThreeScene(scene, camera)),
                       setSize() {}, setPixelRatio() {}, setClearColor() {} };
    api = { THREE: globalThis.THREE, renderer, canvas: {} };
  } else {
    throw new Error("the harness runs 2d and three scripts only");
  }
  let data;
  if (definition.setup) {
    data = await definition.setup(api, makeState(frames[0]));
  }
  for (const frame of frames) {
    if (mode === "2d") {
      const log = { rects: [], fills: [] };
      const ctx = recordingContext(log);
      definition.draw(ctx, makeState(frame), data);
      log.balanced = ctx.depth === 0;
      report.frames.push(log);
    } else {
      const before = renders.length;
      definition.draw(api, makeState(frame), data);
      report.frames.push({ renders: renders.length - before, scene: renders[renders.length - 1] || null });
    }
  }
  report.fieldsRead = [...fieldsRead].sort();
  console.log(JSON.stringify(report));
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : String(error));
  process.exit(3);
});
