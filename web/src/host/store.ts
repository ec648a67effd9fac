import type { OpenedDocument } from "./types";

export type PaneName = "primary" | "secondary";

export const PANE_NAMES: readonly PaneName[] = ["primary", "secondary"];

export interface HistoryEntry {
  path: string;
  /** `null` when the pane showed an error instead of the document. */
  scrollY: number | null;
}

export interface PaneState {
  readonly document: OpenedDocument | null;
  /** Shown instead of the document; `path` names the file that was refused, when one was. */
  readonly error: { message: string; path?: string } | null;
  /**
   * One object for the pane's whole life. It changes in place, just before the pane's document
   * does, and nobody is notified of that change on its own.
   */
  readonly history: { back: HistoryEntry[]; forward: HistoryEntry[] };
}

/** Every change replaces the state, so a subscriber can compare it with the one before. */
export interface AppState {
  readonly panes: { readonly primary: PaneState; readonly secondary: PaneState | null };
  readonly activePane: PaneName;
}

type Listener = (state: AppState, previous: AppState) => unknown;

function freshPane(): PaneState {
  return { document: null, error: null, history: { back: [], forward: [] } };
}

let state: AppState = { panes: { primary: freshPane(), secondary: null }, activePane: "primary" };
const listeners = new Set<Listener>();

function replaceState(next: AppState): void {
  const previous = state;
  state = next;
  for (const listener of listeners) listener(next, previous);
}

function changePane(name: PaneName, changes: Partial<PaneState>): void {
  const pane = getPane(name);
  if (!pane) return;
  replaceState({ ...state, panes: { ...state.panes, [name]: { ...pane, ...changes } } });
}

export function getState(): AppState {
  return state;
}

export function getPane(name: PaneName): PaneState | null {
  return state.panes[name];
}

export function getActivePane(): PaneState {
  return getPane(state.activePane) ?? state.panes.primary;
}

export function getActiveDocument(): OpenedDocument | null {
  return getActivePane().document;
}

export function getPaneDocument(name: PaneName): OpenedDocument | null {
  return getPane(name)?.document ?? null;
}

/** A document also clears the pane's error; `null` leaves it. */
export function setPaneDocument(name: PaneName, document: OpenedDocument | null): void {
  changePane(name, document ? { document, error: null } : { document });
}

export function setPaneError(name: PaneName, error: PaneState["error"]): void {
  changePane(name, { error });
}

export function setActivePane(name: PaneName): void {
  if (getPane(name) && state.activePane !== name) replaceState({ ...state, activePane: name });
}

export function openSecondaryPane(): void {
  if (state.panes.secondary) return;
  replaceState({ panes: { ...state.panes, secondary: freshPane() }, activePane: "secondary" });
}

export function closeSecondaryPane(): void {
  if (!state.panes.secondary) return;
  replaceState({ panes: { ...state.panes, secondary: null }, activePane: "primary" });
}

/** Returns the function that unsubscribes. */
export function subscribe(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
