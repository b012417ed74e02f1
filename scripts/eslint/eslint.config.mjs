// ESLint's recommended rules over the page's scripts, each with the globals
// of where it runs. scripts/lint.sh runs it from the repository's root.
import js from "@eslint/js";
import globals from "globals";

export default [
    js.configs.recommended,
    {
        files: ["web/page_events.js"],
        languageOptions: {sourceType: "script", globals: globals.browser},
    },
    {
        // An emscripten library: its functions run inside the module's glue,
        // beside the glue's string helpers and the module's exported
        // functions, which it calls.
        files: ["web/form1_page.js"],
        languageOptions: {
            sourceType: "script",
            globals: {
                ...globals.browser,
                mergeInto: "readonly",
                LibraryManager: "readonly",
                UTF8ToString: "readonly",
                stringToUTF8: "readonly",
                lengthBytesUTF8: "readonly",
                _form1_start: "readonly",
                _form1_pointer_down: "readonly",
                _form1_pointer_up: "readonly",
                _form1_pointer_cancel: "readonly",
                _form1_key_down: "readonly",
                _form1_refuse_long_edit: "readonly",
                _form1_refusal_close: "readonly",
            },
        },
    },
    {
        // The worker's template, with its placeholders filled by lint.sh.
        files: ["**/sw.js"],
        languageOptions: {sourceType: "script", globals: globals.serviceworker},
    },
    {
        files: ["scripts/eslint/eslint.config.mjs"],
        languageOptions: {sourceType: "module"},
    },
];
