// The page's side of the module (form1_page.cpp): the plain functions it
// calls to reach the page, an emscripten library linked with --js-library.
// Ids and texts come as NUL-terminated UTF-8; booleans as 0 or 1. Nothing is
// compiled from text at run time, so the page's policy allows no
// 'unsafe-eval'.
mergeInto(LibraryManager.library, {
  page_set_text: function(id, text) {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
  },

  // The digit row as two spans, the first byte with its bar and the second,
  // and the blank between them: the label's text stays the row's, and a
  // narrow screen's style can keep each byte whole on a line of its own.
  page_set_row: function(id, first, second) {
    const part = (text) => {
      const span = document.createElement('span');
      span.textContent = UTF8ToString(text);
      return span;
    };
    document.getElementById(UTF8ToString(id)).replaceChildren(part(first), ' ', part(second));
  },

  page_is_checked: function(id) {
    return document.getElementById(UTF8ToString(id)).checked;
  },

  // A text box's value as UTF-8: its size with the terminating NUL, then the
  // copy into `size` bytes at `out`.
  page_value_size: function(id) {
    return lengthBytesUTF8(document.getElementById(UTF8ToString(id)).value) + 1;
  },
  page_copy_value: function(id, out, size) {
    stringToUTF8(document.getElementById(UTF8ToString(id)).value, out, size);
  },

  page_show_modal: function(id) {
    document.getElementById(UTF8ToString(id)).showModal();
  },

  // Selected before it takes the focus, so a screen reader announcing the
  // focused box reads the selection as it now stands.
  page_select_and_focus: function(id) {
    const box = document.getElementById(UTF8ToString(id));
    box.select();
    box.focus();
  },

  // Text1's length is measured in UTF-16 code units, the unit of both Qt's
  // and the browser's lengths. The box's own maxlength lets one character
  // past the limit in, so that a longer paste, drop or key is never cut
  // silently: an edit whose text is known beforehand and would pass the
  // limit is refused before it lands (which spares the page a large paste);
  // any other that passes it is taken back whole, the entry and its
  // selection put back as they were. Both refusals are the module's to show.
  page_guard_entry_length: function(id, limit) {
    const box = document.getElementById(UTF8ToString(id));
    let kept = null;
    const keep = () => {
      if (box.value.length <= limit) {
        kept = {value: box.value, start: box.selectionStart, end: box.selectionEnd,
                direction: box.selectionDirection};
      }
    };
    const restore = () => {
      box.value = kept.value;
      box.setSelectionRange(kept.start, kept.end, kept.direction);
    };
    keep();
    // Where the entry may have changed without an edit (a script, the
    // browser restoring a form) or the selection moved.
    for (const type of ['focus', 'select', 'keydown', 'pointerdown']) {
      box.addEventListener(type, keep);
    }
    box.addEventListener('beforeinput', (event) => {
      keep();
      if (!event.cancelable || typeof event.data !== 'string') {
        return;
      }
      const selected = box.selectionEnd - box.selectionStart;
      if (box.value.length - selected + event.data.length > limit) {
        event.preventDefault();
        _form1_refuse_long_edit(box.selectionStart, box.selectionEnd);
      }
    });
    box.addEventListener('input', () => {
      if (box.value.length <= limit) {
        keep();
      } else if (kept !== null) {
        restore();
        _form1_refuse_long_edit(kept.start, kept.end);
      }
    });
    window.form1RestoreSelection = (start, end) => {
      box.setSelectionRange(start, end, kept !== null ? kept.direction : 'none');
      box.focus();
    };
  },

  page_restore_selection: function(start, end) {
    window.form1RestoreSelection(start, end);
  },

  // The arrows move the selection round the option group (ids top to
  // bottom), past either end to the other, as on the desktop: not every
  // engine wraps of its own accord. An arrow with a modifier is left to the
  // browser. Only keys that come once the module runs: one that came before
  // it has had the browser's own answer.
  page_wrap_option_arrows: function(top_id, bottom_id) {
    const group = [document.getElementById(UTF8ToString(top_id)),
      document.getElementById(UTF8ToString(bottom_id))];
    const steps = {ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1};
    document.addEventListener('keydown', (event) => {
      const from = group.indexOf(event.target);
      const step = steps[event.key];
      if (from < 0 || step === undefined || event.shiftKey || event.ctrlKey || event.altKey ||
          event.metaKey || event.defaultPrevented) {
        return;
      }
      event.preventDefault();
      const next = group[(from + step + group.length) % group.length];
      // As the browser's own arrows do: select (a click, so the group's
      // events fire as for the mouse), then move the focus.
      next.click();
      next.focus();
    });
  },

  // Runs form1_start once the parser has made every control: the glue is
  // loaded async so that the module's fetch and compilation overlap the
  // page's, and it may run main() while the body is still arriving.
  page_start_when_parsed: function() {
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', () => _form1_start(), {once: true});
    } else {
      _form1_start();
    }
  },

  // Hands the head's event records to the module, those kept from before it
  // first, then each as it comes; a handled Enter's default is prevented
  // there. The records' fields are the core's (form_events.hpp), in the
  // module's argument order.
  page_take_events: function(refusal_id) {
    document.getElementById(UTF8ToString(refusal_id))
        .addEventListener('close', () => _form1_refusal_close());
    window.form1Events.attach((record) => {
      switch (record.type) {
        case 'down':
          _form1_pointer_down(record.primary, record.button, record.pointer, record.blank);
          return false;
        case 'up':
          _form1_pointer_up(record.button, record.pointer, record.blank);
          return false;
        case 'cancel':
          _form1_pointer_cancel();
          return false;
        case 'key':
          return _form1_key_down(record.enter, record.repeat, record.shift, record.ctrl,
              record.alt, record.meta, record.composing) !== 0;
      }
      return false;
    });
  },

  // Offline after the first visit: the service worker keeps the page's
  // files. Browsers offer it only to secure origins (https, localhost);
  // elsewhere the page works online only, which the console says.
  page_register_worker: function() {
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(
          (error) => console.warn('The page will not work offline:', error));
    }
  },

  // The page's tests and benchmark wait for this mark before they click.
  page_mark_ready: function() {
    document.documentElement.setAttribute('data-ready', '');
  },
});
