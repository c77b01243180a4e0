// SPDX-License-Identifier: BSD-2-Clause
// ESLint's settings for the page's JavaScript, its tests and its benchmark
// (make lint: tools/lint.sh runs ESLint from build/lint-js, where this file
// is copied beside the packages it imports).  ESLint's recommended rules,
// and the few that catch real faults here: an export no other module
// imports, a global made by accident, == where === is meant.  A rule
// turned off is turned off here, once, with its reason.
import js from "@eslint/js";
import importX from "eslint-plugin-import-x";
import globals from "globals";

export default [
  {
    // The files checked, from the top of the work tree.
    ignores: ["build*/**"],
  },
  {
    ...js.configs.recommended,
    files: ["web/**/*.mjs", "web/**/*.js", "bench/**/*.mjs"],
  },
  {
    files: ["web/**/*.mjs", "web/**/*.js", "bench/**/*.mjs"],
    plugins: { "import-x": importX },
    languageOptions: { ecmaVersion: 2024, sourceType: "module" },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      "no-unused-vars": ["error", { args: "after-used", caughtErrors: "all" }],
      "no-implicit-globals": "error",
      eqeqeq: "error",
      // Every export is imported somewhere, a test's included.  The page's
      // service worker and the scripts that Node starts import nothing of
      // each other, so they export nothing either.
      "import-x/no-unused-modules": ["error", { unusedExports: true, src: ["web", "bench"] }],
    },
  },
  // Where each file runs, and so the globals it sees.
  {
    files: ["web/page/*.mjs"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["web/page/worker.mjs"],
    languageOptions: { globals: globals.worker },
  },
  {
    // Registered as a classic script: its top-level names are its own scope's.
    files: ["web/page/service-worker.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  {
    // The WASI host runs in a Web Worker and under Node.
    files: ["web/wasi.mjs"],
    languageOptions: { globals: globals["shared-node-browser"] },
  },
  {
    // Node's scripts; the tests' and the benchmark's functions that run in
    // the page (Playwright's evaluate) see the browser's globals.
    files: ["web/*.mjs", "web/test/**/*.mjs", "bench/*.mjs"],
    ignores: ["web/wasi.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
