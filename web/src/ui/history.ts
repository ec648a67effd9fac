// Opening documents into panes, and going back and forward between them.

import { Latest } from "../base/latest";
import { openDocument, saveScroll } from "../host/commands";
import {
  getActivePane,
  getPane,
  getState,
  type HistoryEntry,
  type PaneName,
  type PaneState,
  setPaneDocument,
  setPaneError,
} from "../host/store";
import { isStdinDocument, type OpenedDocument } from "../host/types";
import { friendlyErrorMessage } from "../render/errors";
import { linePlaceIn, scrollOffsetOf, setPendingAnchor } from "../render/pane";
import { keepPlace } from "../render/reading-place";
import { offerFocusToActivePane, paneContainer } from "./panes";

export interface NavigateOptions {
  anchor?: string | null;
  scrollY?: number | null;
}

/** One for the whole page: a newer load in either pane makes every older one stale. */
export const navigations = new Latest();

/** Where the pane is now. Piped input can't be opened again, so it is no place to return to. */
export function placeOf(name: PaneName): HistoryEntry | null {
  const pane = getPane(name);
  if (!pane?.document || isStdinDocument(pane.document)) return null;
  const scrollY = pane.error ? null : scrollOffsetOf(paneContainer(name));
  return { path: pane.document.path, scrollY };
}

/**
 * An error view's offset says nothing about the document, so that is never saved. The page keeps
 * the block at the pane's top beside it, which brings the reader back in another layout.
 */
export async function savePaneScroll(name: PaneName): Promise<void> {
  const place = placeOf(name);
  if (!place || place.scrollY === null) return;
  const line = linePlaceIn(paneContainer(name));
  if (line) keepPlace(place.path, place.scrollY, line);
  await saveScroll(place.path, place.scrollY).catch(() => {});
}

/** `path` names the file that was refused, for the pane's tab. */
export function showPaneError(name: PaneName, error: unknown, path?: string): void {
  setPaneError(name, { message: friendlyErrorMessage(error), ...(path && { path }) });
}

/**
 * The document that the pane took; `null` when the load failed or was overtaken. `taking` moves
 * the history first, so that whoever hears of the new document finds the history that goes with it.
 */
async function loadIntoPane(
  name: PaneName,
  path: string,
  options: NavigateOptions,
  taking: (opened: OpenedDocument) => void,
) {
  const isCurrent = navigations.begin();
  await savePaneScroll(name);
  try {
    const opened = await openDocument(path);
    if (!isCurrent() || !getPane(name)) return null;
    taking(opened);
    setPendingAnchor(options.anchor ?? null, paneContainer(name));
    setPaneDocument(name, { ...opened, savedScroll: options.scrollY ?? opened.savedScroll });
    offerFocusToActivePane();
    return opened;
  } catch (error) {
    if (isCurrent()) showPaneError(name, error, path);
    return null;
  }
}

/** Never rejects: a failure is shown in the pane, and the result is `null`. */
export async function navigate(
  path: string,
  options: NavigateOptions = {},
  name = getState().activePane,
): Promise<OpenedDocument | null> {
  const history = getPane(name)?.history;
  const left = placeOf(name);
  return loadIntoPane(name, path, options, (opened) => {
    if (!history || !left || left.path === opened.path) return;
    history.back.push(left);
    history.forward = [];
  });
}

async function travel(from: "back" | "forward", to: "back" | "forward"): Promise<void> {
  const name = getState().activePane;
  const { history } = getActivePane();
  const target = history[from].at(-1);
  if (!target) return;
  const left = placeOf(name);
  await loadIntoPane(name, target.path, { scrollY: target.scrollY }, () => {
    history[from].pop();
    if (left) history[to].push(left);
  });
}

export const goBack = () => travel("back", "forward");
export const goForward = () => travel("forward", "back");

export function clearHistory({ history }: PaneState = getActivePane()): void {
  history.back = [];
  history.forward = [];
}

export async function closeDocument(name = getState().activePane): Promise<void> {
  const pane = getPane(name);
  if (!pane) return;
  await savePaneScroll(name);
  clearHistory(pane);
  setPaneError(name, null);
  setPaneDocument(name, null);
}
