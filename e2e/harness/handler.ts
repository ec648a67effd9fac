import type { Desktop } from "./desktop";

/** Makes a script the desktop's handler of web links and folders. Returns what it was given. */
export function installDefaultHandler(desktop: Desktop): () => string {
  desktop.write({
    opened: "",
    "handler.sh": 'echo "$1" >> "$HOME/opened"',
    ".local/share/applications/handler.desktop": `[Desktop Entry]
Type=Application
Name=Handler
Exec=sh ${desktop.path("handler.sh")} %u
`,
    ".config/mimeapps.list": `[Default Applications]
x-scheme-handler/https=handler.desktop
inode/directory=handler.desktop
`,
  });
  return () => desktop.read("opened").trim();
}
