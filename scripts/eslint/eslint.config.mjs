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
        // The worker's template, with its placeholders filled by lint.sh.
        files: ["**/sw.js"],
        languageOptions: {sourceType: "script", globals: globals.serviceworker},
    },
    {
        files: ["scripts/eslint/eslint.config.mjs"],
        languageOptions: {sourceType: "module"},
    },
];
