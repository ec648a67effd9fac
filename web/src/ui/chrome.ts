import { el, glyphButton, region } from "../base/dom";
import { fileName } from "../base/file-name";
import { type AppState, closeSecondaryPane, type PaneName, type PaneState } from "../host/store";
import { isStdinDocument } from "../host/types";
import { closeDocument } from "./history";

const bar = region("#bar");

async function closeTab(name: PaneName): Promise<void> {
  await closeDocument(name);
  if (name === "secondary") closeSecondaryPane();
}

/** The name and the tooltip of the file that the pane shows, or of the one that it refused. */
function namesOf({ document, error }: PaneState): [string, string] | null {
  if (error?.path) return [fileName(error.path), error.path];
  if (!document) return null;
  if (isStdinDocument(document)) return ["stdin", "Piped input — not backed by a file."];
  return [fileName(document.path), document.path];
}

function tab(name: PaneName, [label, title]: [string, string]): HTMLElement {
  return el(
    "span",
    { class: "document-tab document-tab-active", "data-pane": name, title },
    el("span", { class: "document-tab-label" }, label),
    glyphButton("document-tab-close", "×", "Close document", () => closeTab(name)),
  );
}

function slot(name: PaneName, pane: PaneState): HTMLElement {
  const names = namesOf(pane);
  return el(
    "div",
    { class: "document-tab-slot", "data-pane-slot": name },
    names ? tab(name, names) : el("span", { class: "document-tab-empty" }, "No file open"),
  );
}

export function renderTabBar({ panes }: AppState): void {
  bar.replaceChildren(slot("primary", panes.primary));
  if (panes.secondary?.document) bar.append(slot("secondary", panes.secondary));
}
