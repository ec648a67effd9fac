// Requests from a command line: the viewer's own, or that of a later start.

import { fileName } from "../base/file-name";
import { utf8Length } from "../base/text";
import {
  listFolderMarkdownFiles,
  openStdinDocument,
  takeInitialDocumentPath,
} from "../host/commands";
import { onOpenPath } from "../host/events";
import { getState, type PaneName, setActivePane, setPaneDocument } from "../host/store";
import type { OpenRequest } from "../host/types";
import { showNotice } from "../render/notice";
import { renderPane, whenRendered } from "../render/pane";
import { discardStoredRendering } from "../render/stored-rendering";
import { clearHistory, navigate, navigations, showPaneError } from "./history";
import { offerFocusToActivePane, paneContainer } from "./panes";
import { recover, recoveryOf } from "./recovery";
import { openWorkspace } from "./workspace/sidebar";

const MEBIBYTE = 1024 * 1024;
const LARGE_PIPED_INPUT = 2 * MEBIBYTE;
const DEFAULT_DOCUMENTS = ["readme.md", "readme.markdown", "index.md", "index.markdown"];

async function openPipedInput(path: string): Promise<void> {
  const isCurrent = navigations.begin();
  try {
    const opened = await openStdinDocument(path);
    if (!isCurrent()) return;
    clearHistory(getState().panes.primary);
    setPaneDocument("primary", opened);
    offerFocusToActivePane();
    const bytes = utf8Length(opened.content);
    if (bytes < LARGE_PIPED_INPUT) return;
    const size = (bytes / MEBIBYTE).toFixed(1);
    showNotice(`Large piped input (~${size} MB). Rendering may take a moment.`);
  } catch (error) {
    if (!isCurrent()) return;
    showPaneError("primary", error);
    setPaneDocument("primary", null);
  }
}

async function openFolderDefaultDocument(folder: string, name: PaneName): Promise<void> {
  const paths = await listFolderMarkdownFiles(folder).catch(() => []);
  const byName = new Map(paths.map((path) => [fileName(path).toLowerCase(), path]));
  const pick = DEFAULT_DOCUMENTS.map((wanted) => byName.get(wanted)).find(Boolean) ?? paths[0];
  if (pick) await navigate(pick, {}, name);
}

async function handleOpenRequest(request: OpenRequest | null): Promise<void> {
  if (!request?.path) return;
  setActivePane("primary");
  if (request.kind === "stdin") {
    await openPipedInput(request.path);
  } else if (request.kind === "folder") {
    await openWorkspace(request.path);
    await openFolderDefaultDocument(request.path, "primary");
  } else {
    await navigate(request.path, {}, "primary");
  }
}

async function openInitialDocument(): Promise<void> {
  const recovery = recoveryOf(location.search);
  if (recovery && (await recover(recovery))) return;
  await handleOpenRequest(await takeInitialDocumentPath());
}

/** Handles requests one after the other, the initial one first, so that the last one stays. */
export function initOpenRequests(): void {
  let handled = openInitialDocument();
  void handled
    .then(() => whenRendered(paneContainer("primary")))
    .finally(() => {
      const pane = paneContainer("primary");
      if (discardStoredRendering(pane)) void renderPane(getState().panes.primary, pane);
      document.body.classList.remove("starting");
    });
  void onOpenPath((request) => {
    handled = handled.catch(reportError).then(() => handleOpenRequest(request));
  });
}
