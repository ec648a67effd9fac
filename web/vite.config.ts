import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { classicScript } from "./plugins/classic-script";
import { highlightLanguages } from "./plugins/highlight-languages";
import { lazyKatex } from "./plugins/lazy-katex";

const local = (path: string) => fileURLToPath(new URL(path, import.meta.url));

const plugins = () => [highlightLanguages(), lazyKatex(local("src/render/markdown/math.ts"))];

export default defineConfig({
  plugins: [
    ...plugins(),
    classicScript(local("src/start/stored-rendering.ts"), "stored-rendering.js"),
  ],
  // The parser runs in a worker of its own, which loads its languages and math as the page does.
  worker: { format: "es", plugins },
  test: { testTimeout: 60_000 },
  build: {
    target: "es2022",
    emptyOutDir: true,
    reportCompressedSize: false,
    chunkSizeWarningLimit: 1500,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { main: local("index.html"), print: local("print.html") },
      output: {
        // The host takes its window icon from the assets, so it has to know that name.
        assetFileNames: ({ names }) =>
          names[0]?.startsWith("icon") ? "assets/[name][extname]" : "assets/[name]-[hash][extname]",
      },
    },
  },
});
