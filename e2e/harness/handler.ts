import type { Desktop } from "./desktop";

const FOLDER = ".handler";
const LOG = `${FOLDER}/opened`;
const TYPES = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto"];

/**
 * Makes a script the desktop's handler of web and mail addresses and of folders, so that nothing a
 * test opens reaches a browser, mail program or file manager of the machine. It lies outside the
 * usual configuration folders, which a test may take away.
 */
export function installHandler(desktop: Desktop): Record<string, string> {
  const types = [...TYPES, "inode/directory"];
  desktop.write({
    [LOG]: "",
    [`${FOLDER}/handler.sh`]: `printf '%s\\n' "$1" >> "${desktop.path(LOG)}"\n`,
    [`${FOLDER}/share/applications/handler.desktop`]: `[Desktop Entry]
Type=Application
Name=Handler
Exec=sh ${desktop.path(`${FOLDER}/handler.sh`)} %u
MimeType=${types.join(";")};
`,
    [`${FOLDER}/config/mimeapps.list`]: `[Default Applications]\n${types
      .map((type) => `${type}=handler.desktop\n`)
      .join("")}`,
  });
  return {
    XDG_CONFIG_DIRS: desktop.path(`${FOLDER}/config`),
    XDG_DATA_DIRS: `${desktop.path(`${FOLDER}/share`)}:/usr/local/share:/usr/share`,
  };
}

/** What the desktop's handler has been given, in order: addresses, and folders as paths. */
export function handedOver(desktop: Desktop): string[] {
  return desktop.read(LOG).split("\n").slice(0, -1);
}
