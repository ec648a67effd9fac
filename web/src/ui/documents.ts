// What the user can ask of the document in a pane.

import { openContainingFolder, openDialog, openDocument } from "../host/commands";
import {
  getActiveDocument,
  getPaneDocument,
  getState,
  PANE_NAMES,
  type PaneName,
  setPaneDocument,
} from "../host/store";
import { type DocumentChangedPayload, isStdinDocument } from "../host/types";
import {
  notMarkdownNotice,
  outsideNotice,
  resolveDocumentTarget,
  splitAnchor,
} from "../render/links";
import { showNotice } from "../render/notice";
import { navigate, showPaneError } from "./history";

/** True, with a notice, when the active document has no file for the action to work on. */
export function refuseForStdin(label: string): boolean {
  const isRefused = isStdinDocument(getActiveDocument());
  if (isRefused) showNotice(`${label} is not available for piped input.`);
  return isRefused;
}

export async function openFileDialog(): Promise<void> {
  try {
    const path = await openDialog();
    if (path) await navigate(path);
  } catch (error) {
    const { activePane } = getState();
    setPaneDocument(activePane, null);
    showPaneError(activePane, error);
  }
}

async function reloadPane(name: PaneName): Promise<void> {
  const path = getPaneDocument(name)?.path;
  if (!path) return;
  const isStillShown = () => getPaneDocument(name)?.path === path;
  try {
    const reloaded = await openDocument(path);
    if (isStillShown()) setPaneDocument(name, reloaded);
  } catch (error) {
    if (isStillShown()) showPaneError(name, error);
  }
}

export async function reloadActivePane(): Promise<void> {
  if (!refuseForStdin("Reload")) await reloadPane(getState().activePane);
}

export function reloadChangedDocument({ path }: DocumentChangedPayload): void {
  for (const name of PANE_NAMES) {
    if (getPaneDocument(name)?.path === path) void reloadPane(name);
  }
}

function withActivePath(label: string, action: (path: string) => Promise<unknown>): void {
  const path = getActiveDocument()?.path;
  if (path && !refuseForStdin(label)) action(path).catch(() => {});
}

export function revealActiveDocument(): void {
  withActivePath("Open containing folder", openContainingFolder);
}

export function copyActivePath(): void {
  withActivePath("Copy path", (path) => navigator.clipboard.writeText(path));
}

/** Opens a link in the pane that holds it. */
export async function navigateInternalLink(href: string, name: PaneName): Promise<void> {
  const document = getPaneDocument(name);
  if (!document) return;
  if (isStdinDocument(document)) return showNotice("Internal links unavailable for piped input.");
  const { target, anchor } = splitAnchor(href);
  const resolved = await resolveDocumentTarget(target, document.root);
  if ("path" in resolved) {
    await navigate(resolved.path, { anchor }, name);
    return;
  }
  const notices = {
    outside: outsideNotice(target),
    "not-markdown": notMarkdownNotice(target),
    missing: "File not found.",
  };
  showNotice(notices[resolved.refusal]);
}
