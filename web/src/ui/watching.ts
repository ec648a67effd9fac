// The host follows the documents on disk that the page can show again, and no others.

import { watchOnly } from "../host/commands";
import { type AppState, subscribe } from "../host/store";
import { isStdinDocument } from "../host/types";

/** What the panes show, and where their back and forward lead. */
function showablePaths({ panes }: AppState): string[] {
  const paths = new Set<string>();
  for (const pane of [panes.primary, panes.secondary]) {
    if (!pane) continue;
    if (pane.document && !isStdinDocument(pane.document)) paths.add(pane.document.path);
    for (const entry of [...pane.history.back, ...pane.history.forward]) paths.add(entry.path);
  }
  return [...paths].sort();
}

export function initWatching(): void {
  let named = "[]";
  subscribe((state) => {
    const paths = showablePaths(state);
    const list = JSON.stringify(paths);
    if (list === named) return;
    named = list;
    // Then a watcher outlives its document, and nothing else goes wrong.
    watchOnly(paths).catch(() => {});
  });
}
