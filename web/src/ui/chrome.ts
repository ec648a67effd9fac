import { el, glyphButton, region } from "../base/dom";
import { fileName } from "../base/file-name";
import { type AppState, closeSecondaryPane, type PaneName } from "../host/store";
import { isStdinDocument, type OpenedDocument } from "../host/types";
import { closeDocument } from "./history";

const bar = region("#bar");

async function closeTab(name: PaneName): Promise<void> {
  await closeDocument(name);
  if (name === "secondary") closeSecondaryPane();
}

function tab(name: PaneName, document: OpenedDocument): HTMLElement {
  const [label, title] = isStdinDocument(document)
    ? ["stdin", "Piped input — not backed by a file."]
    : [fileName(document.path), document.path];
  return el(
    "span",
    { class: "document-tab document-tab-active", "data-pane": name, title },
    el("span", { class: "document-tab-label" }, label),
    glyphButton("document-tab-close", "×", "Close document", () => closeTab(name)),
  );
}

function slot(name: PaneName, document: OpenedDocument | null): HTMLElement {
  return el(
    "div",
    { class: "document-tab-slot", "data-pane-slot": name },
    document ? tab(name, document) : el("span", { class: "document-tab-empty" }, "No file open"),
  );
}

export function renderTabBar({ panes }: AppState): void {
  bar.replaceChildren(slot("primary", panes.primary.document));
  if (panes.secondary?.document) bar.append(slot("secondary", panes.secondary.document));
}
