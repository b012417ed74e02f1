// Inlined into the page's head (its hash is in the page's policy), so that it
// listens from the page's first moment, before the module has arrived: it
// turns each input event into a plain record and keeps the records until the
// module attaches, then hands them over in order, and every later one as it
// comes. Nothing a user does while the module loads is lost (up to a bound
// no user reaches); what the page does with a record is the module's to
// decide. The first paint needs none of this: the page's state is in its
// HTML.
//
// It also tells a page that cannot start (no WebAssembly, the module not
// arriving or not compiling) from one still loading: the page's hidden
// alert then says so, instead of controls that do nothing.
(() => {
  'use strict';
  // More records than a user makes in any wait for the module (a tap is
  // two, a key one); past them the page is not starting, and what comes
  // later is dropped rather than kept without end.
  const most = 256;
  const kept = [];
  let take = null;
  const cannotStart = () => {
    const show = () => {
      const alert = document.getElementById('cannot-start');
      if (alert.hidden) {
        alert.hidden = false;
        alert.textContent = document.getElementById('cannot-start-text').textContent;
      }
    };
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', show);
    } else {
      show();
    }
  };
  if (typeof WebAssembly !== 'object') {
    cannotStart();
  }
  // The glue's script not arriving: its error event does not bubble, so it
  // is caught on its way down.
  window.addEventListener('error', (event) => {
    if (event.target instanceof HTMLScriptElement) {
      cannotStart();
    }
  }, true);
  // The module not arriving, or refused by the browser's compiler, ends the
  // glue's start in an abort, which it reports here.
  window.Module = {onAbort: cannotStart};
  // A blank point: the layout area itself or the page around it, not a
  // label, a control, or anything a modal dialog covers.
  const blank = (target) => target !== null &&
      (target === document.documentElement || target === document.body ||
       target.localName === 'main');
  const deliver = (record) => {
    if (take === null) {
      if (kept.length < most) {
        kept.push(record);
      }
      return false;
    }
    return take(record);
  };
  document.addEventListener('pointerdown', (event) => {
    deliver({type: 'down', primary: event.isPrimary, button: event.button,
             pointer: event.pointerId, blank: blank(event.target)});
  });
  document.addEventListener('pointerup', (event) => {
    // A mouse's release goes to the element under it; touch and pens keep
    // sending to the element where they went down, so the page is asked
    // (which costs a layout, hence not for the mouse).
    const under = event.pointerType === 'mouse' ? event.target :
        document.elementFromPoint(event.clientX, event.clientY);
    deliver({type: 'up', button: event.button, pointer: event.pointerId, blank: blank(under)});
  });
  // A touch that turns into scrolling or zooming is no tap.
  document.addEventListener('pointercancel', () => {
    deliver({type: 'cancel'});
  });
  // A press on a blank point takes the focus from no control, as on the
  // desktop, and selects no text.
  document.addEventListener('mousedown', (event) => {
    if (blank(event.target)) {
      event.preventDefault();
    }
  });
  document.addEventListener('keydown', (event) => {
    const handled = deliver({type: 'key', enter: event.key === 'Enter', repeat: event.repeat,
                             shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey,
                             meta: event.metaKey,
                             composing: event.isComposing || event.keyCode === 229});
    if (handled) {
      event.preventDefault();
    }
  });
  window.form1Events = {
    attach(handler) {
      take = handler;
      for (const record of kept.splice(0)) {
        handler(record);
      }
    },
  };
})();
