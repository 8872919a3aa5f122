#include "customeffects/CustomEffectPage.h"

#include <QRegularExpression>

namespace CustomEffectPage {

namespace {

const QString head =
    QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">\n"
                   "<style>html,body{margin:0;height:100%;background:transparent;overflow:hidden}"
                   "canvas{position:fixed;inset:0;width:100%;height:100%}</style>\n"
                   "</head><body>\n");

// Runs before the effect's script. %1 is the number of line breaks in the page before the effect's
// first line: the engine numbers error lines from the top of the page, the author from the top of the
// script. Messages wait in order until the web channel is connected.
const QString prelude = QStringLiteral(
    R"js((function () { var queue = [], target = null; window.__wendrelPost = function (m) { if (target) { target.post(m); } else { queue.push(m); } }; if (window.qt && window.qt.webChannelTransport) { new QWebChannel(window.qt.webChannelTransport, function (channel) { target = channel.objects.wendrel; queue.splice(0).forEach(function (m) { target.post(m); }); }); } })();
window.Wendrel = { register: function (def) { window.__wendrelDef = def; } };
window.onerror = function (message, source, line) { var text = String(message); if (source === "effect.js" && line > %1) { text += " (line " + (line - %1) + ")"; } window.__wendrelPost({ type: "error", message: text }); return true; };
window.addEventListener("unhandledrejection", function (event) { var reason = event.reason; window.__wendrelPost({ type: "error", message: reason && reason.message ? String(reason.message) : String(reason) }); });
)js");

// Runs after the effect's script: checks the registration, sets up the canvas and the mode's drawing
// interface, calls setup, then draws at the chosen frame rate and sends a heartbeat every second.
const QString runner = QStringLiteral(R"js((async function () {
  var post = function (m) { window.__wendrelPost(m); };
  var describe = function (e) { return e && e.message ? String(e.message) : String(e); };
  // Stack lines name the effect's script, with lines counted from its top.
  var lineOf = function (e) {
    if (e && typeof e.line === "number") { return e.line; }
    var match = e && typeof e.stack === "string" ? /[\s(]effect\.js:(\d+):\d+/.exec(e.stack) : null;
    return match ? Number(match[1]) : null;
  };
  var failure = function (what, e) {
    var line = lineOf(e);
    return what + ": " + describe(e) + (line ? " (line " + line + ")" : "");
  };
  try {
    var def = window.__wendrelDef;
    if (!def || typeof def.draw !== "function") {
      post({ type: "error", message: "The script must call Wendrel.register({ draw(ctx, s) { \u2026 } })." });
      return;
    }
    var mode = def.mode || "2d";
    var scale = Math.min(1, Math.max(0.25, Number(def.scale) || 1));
    var fps = Math.min(60, Math.max(10, Number(def.fps) || 30));

    var canvas = document.createElement("canvas");
    document.body.appendChild(canvas);
    var resizeHook = null;
    var fit = function () {
      canvas.width = Math.round(window.innerWidth * window.devicePixelRatio * scale);
      canvas.height = Math.round(window.innerHeight * window.devicePixelRatio * scale);
      if (resizeHook) { resizeHook(); }
    };
    fit();
    window.addEventListener("resize", fit);

    var api;
    if (mode === "2d") {
      api = canvas.getContext("2d");
    } else if (mode === "webgl2") {
      api = canvas.getContext("webgl2", { alpha: true, premultipliedAlpha: true, antialias: true });
      if (!api) { throw new Error("WebGL 2 isn't available."); }
    } else if (mode === "three") {
      var renderer = new THREE.WebGLRenderer({ canvas: canvas, alpha: true, antialias: true });
      renderer.setClearColor(0x000000, 0);
      resizeHook = function () {
        renderer.setPixelRatio(window.devicePixelRatio * scale);
        renderer.setSize(window.innerWidth, window.innerHeight, false);
      };
      resizeHook();
      api = { THREE: THREE, renderer: renderer, canvas: canvas };
    } else if (mode === "webgpu") {
      var adapter = navigator.gpu ? await navigator.gpu.requestAdapter() : null;
      if (!adapter) { throw new Error("WebGPU isn't available on this computer."); }
      var device = await adapter.requestDevice();
      var context = canvas.getContext("webgpu");
      var format = navigator.gpu.getPreferredCanvasFormat();
      context.configure({ device: device, format: format, alphaMode: "premultiplied" });
      api = { device: device, context: context, format: format, canvas: canvas };
    } else {
      throw new Error("Unknown mode '" + mode + "'. Use 2d, webgl2, three or webgpu.");
    }

    var start = performance.now();
    var previous = start;
    var stateAt = function (now) {
      var state = window.__wendrelState || {};
      var c = state.color || { r: 0, g: 0, b: 0 };
      var secondsLeft = Math.max(0, (state.target - Date.now()) / 1000);
      return {
        t: (now - start) / 1000,
        dt: Math.min(0.1, (now - previous) / 1000),
        progress: state.critical ? 1 : Math.min(1, Math.max(0, 1 - secondsLeft / state.lead)),
        critical: state.critical,
        secondsLeft: secondsLeft,
        intensity: state.intensity,
        color: {
          r: c.r, g: c.g, b: c.b,
          css: "rgb(" + c.r + ", " + c.g + ", " + c.b + ")",
          rgba: function (a) { return "rgba(" + c.r + ", " + c.g + ", " + c.b + ", " + a + ")"; }
        },
        width: window.innerWidth,
        height: window.innerHeight,
        pixelWidth: canvas.width,
        pixelHeight: canvas.height,
        pixelRatio: canvas.width / window.innerWidth
      };
    };

    var data;
    if (def.setup) {
      try {
        data = await def.setup(api, stateAt(start));
      } catch (e) {
        post({ type: "error", message: failure("setup failed", e) });
        return;
      }
    }

    var stopped = false;
    var lastFrame = -Infinity;
    var slowFrames = 0;
    var frame = function () {
      if (stopped) { return; }
      requestAnimationFrame(frame);
      var now = performance.now();
      if (now - lastFrame < 1000 / fps - 2) { return; }
      lastFrame = now;
      var s = stateAt(now);
      previous = now;
      if (mode === "2d") {
        api.setTransform(1, 0, 0, 1, 0, 0);
        api.clearRect(0, 0, canvas.width, canvas.height);
        api.setTransform(s.pixelRatio, 0, 0, s.pixelRatio, 0, 0);
      }
      var began = performance.now();
      try {
        def.draw(api, s, data);
      } catch (e) {
        stopped = true;
        post({ type: "error", message: failure("draw failed", e) });
        return;
      }
      var took = performance.now() - began;
      window.__wendrelFrames = (window.__wendrelFrames || 0) + 1;
      if (took > 40) {
        slowFrames += 1;
        if (slowFrames > 45) {
          stopped = true;
          post({ type: "error", message: "Too slow: each frame takes about " + Math.round(took) + " ms. Draw less, or lower `scale`." });
        }
      } else {
        slowFrames = 0;
      }
    };
    requestAnimationFrame(frame);
    setInterval(function () { post({ type: "heartbeat" }); }, 1000);
    post({ type: "ready" });
  } catch (e) {
    post({ type: "error", message: describe(e) });
  }
})();
)js");

QString scriptElement(const QString& body, const char* name) {
    return QStringLiteral("<script>") + body + QStringLiteral("\n//# sourceURL=") + QLatin1String(name) +
           QStringLiteral("\n</script>\n");
}

} // namespace

QString escapeScriptEnd(const QString& text) {
    static const QRegularExpression scriptEnd(QStringLiteral("</script"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString escaped = text;
    escaped.replace(scriptEnd, QStringLiteral("<\\/script"));
    return escaped;
}

int countLineBreaks(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            ++count;
        } else if (c == QLatin1Char('\r')) {
            ++count;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
        }
    }
    return count;
}

QString build(const Parts& parts) {
    QString page = head;
    if (!parts.threeSource.isEmpty()) {
        page += scriptElement(escapeScriptEnd(parts.threeSource), "three.min.js");
    }
    page += scriptElement(escapeScriptEnd(parts.channelSource), "qwebchannel.js");
    const QString stateAndPrelude =
        QStringLiteral("\nwindow.__wendrelState = ") + parts.stateJson + QStringLiteral(";\n") + prelude;
    // The prelude names the line count before the effect, which includes the prelude's own lines.
    const int linesBefore = countLineBreaks(page) + countLineBreaks(stateAndPrelude) + 3;
    page += scriptElement(stateAndPrelude.arg(linesBefore), "wendrel-prelude.js");
    page += scriptElement(escapeScriptEnd(parts.effectSource), effectScriptName);
    page += scriptElement(QStringLiteral("\n") + runner, "wendrel-runner.js");
    page += QStringLiteral("</body></html>");
    return page;
}

} // namespace CustomEffectPage
