#include "effecthost/CustomEffectProfile.h"

#include "effecthost/CustomEffectRequestBlocker.h"

#include <QCoreApplication>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace CustomEffectProfile {

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Removes the peer connection and worker interfaces from a window, and from every frame window the page
// reaches. Peer connections reach the network past the request blocker; a worker runs on threads of its
// own, where the watchdog, which hears only the page's main thread, would never see it keep cores busy.
const QString noPeerConnectionsOrWorkers = QStringLiteral(R"js((function () {
  "use strict";
  const names = ["RTCPeerConnection", "webkitRTCPeerConnection", "RTCDataChannel", "RTCSessionDescription",
    "RTCIceCandidate", "RTCRtpSender", "RTCRtpReceiver", "RTCRtpTransceiver", "RTCIceTransport",
    "RTCDtlsTransport", "RTCSctpTransport", "RTCCertificate", "RTCPeerConnectionIceEvent",
    "Worker", "SharedWorker"];
  const scrub = function (target) {
    if (!target) {
      return target;
    }
    for (const name of names) {
      try {
        Object.defineProperty(target, name, { value: undefined, writable: false, configurable: false });
      } catch (e) {
      }
    }
    return target;
  };
  scrub(window);
  const guard = function (prototype, property) {
    const original = Object.getOwnPropertyDescriptor(prototype, property);
    if (!original || !original.get) {
      return;
    }
    Object.defineProperty(prototype, property, {
      configurable: false,
      get: function () {
        const value = original.get.call(this);
        if (property === "contentDocument") {
          scrub(value && value.defaultView);
          return value;
        }
        return scrub(value);
      }
    });
  };
  for (const prototype of [HTMLIFrameElement.prototype, HTMLFrameElement.prototype, HTMLObjectElement.prototype]) {
    guard(prototype, "contentWindow");
    guard(prototype, "contentDocument");
  }
  // A frame reached by index (window[0], frames[0]) is scrubbed as soon as it is attached.
  const scrubFrames = function () {
    for (let i = 0; i < window.length; ++i) {
      try {
        scrub(window[i]);
      } catch (e) {
      }
    }
  };
  new MutationObserver(scrubFrames).observe(document, { childList: true, subtree: true });
  for (const method of ["appendChild", "insertBefore", "replaceChild", "append", "prepend", "after", "before",
                        "replaceWith", "insertAdjacentElement", "insertAdjacentHTML"]) {
    for (const prototype of [Node.prototype, Element.prototype]) {
      const original = prototype[method];
      if (typeof original === "function" && Object.prototype.hasOwnProperty.call(prototype, method)) {
        prototype[method] = function () {
          const result = original.apply(this, arguments);
          scrubFrames();
          return result;
        };
      }
    }
  }
  for (const property of ["innerHTML", "outerHTML"]) {
    const original = Object.getOwnPropertyDescriptor(Element.prototype, property);
    Object.defineProperty(Element.prototype, property, {
      configurable: false,
      get: original.get,
      set: function (value) {
        original.set.call(this, value);
        scrubFrames();
      }
    });
  }
})();
)js");

QWebEngineScript pageScript(const QString& name, const QString& source, bool inFrames) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(inFrames);
    return script;
}

} // namespace

QWebEngineProfile* shared() {
    static QWebEngineProfile* profile = [] {
        // A profile without a storage name is off the record: nothing an effect does is written to disk.
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setUrlRequestInterceptor(new CustomEffectRequestBlocker(created));
        created->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // Peer connections reach the network past the request blocker (STUN over UDP, TURN over TCP):
        // the engine keeps them to public interfaces, and the pages and their frames lose the interface,
        // as they lose the workers.
        created->settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        created->scripts()->insert(pageScript(QStringLiteral("wendrel-no-peer-connections-or-workers"),
                                              noPeerConnectionsOrWorkers, true));
        // three.js goes in before the page's own scripts rather than into the page, whose text the
        // engine loads as a data link of at most 2 MB.
        if (!threeSource().isEmpty()) {
            created->scripts()->insert(pageScript(QStringLiteral("three.min.js"), threeSource(), false));
        }
        return created;
    }();
    return profile;
}

const QString& threeSource() {
    static const QString source = resourceText(QStringLiteral(":/wendrel/three/three.min.js"));
    return source;
}

const QString& channelSource() {
    static const QString source = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return source;
}

} // namespace CustomEffectProfile
