import { build, type Plugin } from "vite";

/**
 * Builds `entry`, with all that it imports, into one classic script at the root of the output,
 * named `name`: a script that has to run while the page is still being parsed can't be a module.
 */
export function classicScript(entry: string, name: string): Plugin {
  let outDir = "";
  return {
    name: "classic-script",
    apply: "build",
    configResolved: (config) => {
      outDir = config.build.outDir;
    },
    closeBundle: async () => {
      await build({
        configFile: false,
        logLevel: "warn",
        build: {
          outDir,
          emptyOutDir: false,
          copyPublicDir: false,
          target: "es2022",
          reportCompressedSize: false,
          lib: { entry, formats: ["iife"], name: "start", fileName: () => name },
        },
      });
    },
  };
}
