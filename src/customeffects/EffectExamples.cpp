#include "customeffects/EffectExamples.h"

namespace {

const char hazardTapeSource[] =
    R"js(// Wendrel effect: striped warning tape scrolls along the top and bottom edges; it turns white-backed and faster once the meeting starts.
Wendrel.register({
  name: "Hazard tape (script)",
  mode: "2d",

  draw(ctx, s) {
    const band = s.critical ? 44 : 30;   // band height in points
    const speed = s.critical ? 90 : 45;  // points per second
    const period = 68;
    const stripe = 34;
    const shift = (s.t * speed) % period;
    const backing = s.critical ? "rgba(255, 255, 255, " : "rgba(0, 0, 0, ";

    // The top band moves right, the bottom band moves left.
    const bands = [
      { top: 0, offset: shift },
      { top: s.height - band, offset: -shift },
    ];
    for (const { top, offset } of bands) {
      ctx.fillStyle = backing + 0.75 * s.intensity + ")";
      ctx.fillRect(0, top, s.width, band);

      ctx.save();
      ctx.beginPath();
      ctx.rect(0, top, s.width, band);
      ctx.clip();

      // Stripes slanted by one band height, one period apart.
      ctx.beginPath();
      for (let x = offset - period - band; x < s.width + band; x += period) {
        ctx.moveTo(x, top + band);
        ctx.lineTo(x + band, top);
        ctx.lineTo(x + band + stripe, top);
        ctx.lineTo(x + stripe, top + band);
        ctx.closePath();
      }
      ctx.fillStyle = s.color.rgba(0.9 * s.intensity);
      ctx.fill();
      ctx.restore();
    }
  },
});
)js";

const char siren3DSource[] =
    R"js(// Wendrel effect: a 3D siren at the top of the screen; its two light beams sweep faster as the meeting nears.
Wendrel.register({
  name: "3D siren",
  mode: "three",
  fps: 60,

  setup({ THREE }, s) {
    const scene = new THREE.Scene();
    const camera = new THREE.PerspectiveCamera(30, s.width / s.height, 0.1, 100);
    camera.position.set(0, 0, 16);
    const alert = new THREE.Color(s.color.r / 255, s.color.g / 255, s.color.b / 255);

    const siren = new THREE.Group();
    scene.add(siren);

    const base = new THREE.Mesh(
      new THREE.CylinderGeometry(1.15, 1.3, 0.5, 48),
      new THREE.MeshStandardMaterial({ color: 0x2b2e35, metalness: 0.85, roughness: 0.3 })
    );
    base.position.y = -0.85;
    siren.add(base);

    const glass = new THREE.MeshStandardMaterial({
      color: alert,
      emissive: alert,
      emissiveIntensity: 0.6,
      transparent: true,
      opacity: 0.9,
      metalness: 0.1,
      roughness: 0.2,
    });
    const body = new THREE.Mesh(new THREE.CylinderGeometry(0.95, 1.0, 1.2, 48), glass);
    siren.add(body);
    const dome = new THREE.Mesh(new THREE.SphereGeometry(0.95, 48, 24, 0, Math.PI * 2, 0, Math.PI / 2), glass);
    dome.position.y = 0.6;
    siren.add(dome);

    // Two open cones, apex at the siren, pointing left and right; they turn around the vertical axis.
    const beamMaterial = new THREE.MeshBasicMaterial({
      color: alert,
      transparent: true,
      opacity: 0.1,
      blending: THREE.AdditiveBlending,
      depthWrite: false,
      side: THREE.DoubleSide,
    });
    const beams = new THREE.Group();
    for (const direction of [-1, 1]) {
      const cone = new THREE.Mesh(new THREE.ConeGeometry(2.6, 16, 48, 1, true), beamMaterial);
      cone.rotation.z = (direction * Math.PI) / 2;
      cone.position.x = direction * 8;
      beams.add(cone);
    }
    siren.add(beams);

    const light = new THREE.PointLight(alert, 2, 30);
    light.position.set(0, 0.2, 1.5);
    siren.add(light);
    scene.add(new THREE.AmbientLight(0xffffff, 0.35));
    const keyLight = new THREE.DirectionalLight(0xffffff, 0.8);
    keyLight.position.set(3, 5, 8);
    scene.add(keyLight);

    return { scene, camera, siren, beams, glass, beamMaterial, light, angle: 0 };
  },

  draw({ THREE, renderer }, s, d) {
    d.camera.aspect = s.width / s.height;
    d.camera.updateProjectionMatrix();

    // Half the visible height in the plane of the siren, which stands at the origin.
    const halfHeight = Math.tan(THREE.MathUtils.degToRad(d.camera.fov / 2)) * d.camera.position.z;
    d.siren.position.y = halfHeight - 1.6;
    d.siren.scale.setScalar(0.55 + 0.45 * s.progress + (s.critical ? 0.15 : 0));

    const speed = s.critical ? 7 : 2 + 4 * s.progress; // radians per second
    d.angle += speed * s.dt;
    d.beams.rotation.y = d.angle;

    // 1 while a beam points at the viewer, 0 while both point sideways.
    const facing = Math.abs(Math.sin(d.angle));
    const color = new THREE.Color(s.color.r / 255, s.color.g / 255, s.color.b / 255);
    d.glass.color.copy(color);
    d.glass.emissive.copy(color);
    d.glass.emissiveIntensity = (0.35 + 0.9 * facing) * s.intensity;
    d.beamMaterial.color.copy(color);
    d.beamMaterial.opacity = (0.06 + 0.2 * s.progress + (s.critical ? 0.08 : 0)) * (0.5 + 0.5 * facing) * s.intensity;
    d.light.color.copy(color);
    d.light.intensity = (1 + 3 * facing) * s.intensity;

    renderer.render(d.scene, d.camera);
  },
});
)js";

const char aiPromptInstructions[] =
    R"text(Write a custom screen effect for Wendrel, a desktop application that warns me before meetings by drawing an animated overlay over my whole screen. Reply with one JavaScript code block only, and no explanation.

The effect I want: [DESCRIBE YOUR EFFECT HERE]

## Contract
The script runs in a web page that is transparent, covers the whole screen and stays on top of every window; clicks pass through it. The script must call Wendrel.register once, with an object of these members:
- name: text, shown in the effect menu.
- mode: "2d" (a canvas 2D context), "three" (three.js r149, available as the global THREE), "webgl2" or "webgpu".
- scale (optional): the canvas resolution relative to the screen, 0.25 to 1 (default 1). Use 0.5 for soft effects: it saves power.
- fps (optional): frames per second, 10 to 60 (default 30).
- setup(api, s) (optional): called once before the first frame; it may be async. What it returns (or resolves to) is passed to draw as data.
- draw(api, s, data): called every frame.

api depends on the mode:
- "2d": the canvas's 2D context, already cleared for every frame and scaled so that you draw in points, from (0, 0) to (s.width, s.height).
- "three": an object { THREE, renderer, canvas }. renderer is a THREE.WebGLRenderer with a transparent background that the runtime keeps at the window's size; keep your camera's aspect equal to s.width / s.height yourself, and call renderer.render(scene, camera) in draw.
- "webgl2": the canvas's WebGL 2 context, with alpha and premultiplied alpha; set the viewport to s.pixelWidth by s.pixelHeight.
- "webgpu": an object { device, context, format, canvas }; the context is configured with the device, the preferred canvas format and premultiplied alpha.

s, the state of the frame:
- t: seconds since the effect started.
- dt: seconds since the previous frame, at most 0.1.
- progress: runs from 0 to 1 over the two minutes before the meeting, and stays 1 once the meeting has started.
- critical: true once the meeting has started.
- secondsLeft: seconds until the meeting starts; 0 once it has started.
- intensity: the strength of the alert: 1, or about 0.55 for the gentler wrap-up alert between two meetings. Multiply your opacities by it.
- color: the alert colour, orange during the warning and red once the meeting has started: r, g and b (0 to 255), css (the text "rgb(r, g, b)") and rgba(a), a function that returns the text "rgba(r, g, b, a)".
- width, height: the screen's size in points.
- pixelWidth, pixelHeight: the canvas's size in pixels.
- pixelRatio: canvas pixels per point.

## Rules
- Keep the background transparent and the middle of the screen readable: work near the edges, or stay faint.
- Make the urgency grow with progress, and escalate clearly when critical is true.
- No network, no external files, no imports: everything lives in this one script.
- Keep each frame well under 10 milliseconds.
- To fade out, fade to the same colour at alpha 0 (s.color.rgba(0)), never to "transparent".
- Look good over light and dark windows alike.

## Example (2D)
)text";

} // namespace

namespace EffectExamples {

QString hazardTape() {
    return QString::fromUtf8(hazardTapeSource);
}

QString siren3D() {
    return QString::fromUtf8(siren3DSource);
}

QString aiPrompt() {
    static const QString prompt = QString::fromUtf8(aiPromptInstructions) + hazardTape();
    return prompt;
}

} // namespace EffectExamples
