import { el, isTextField, region } from "../base/dom";
import { onKeysWhile } from "./input";
import { Overlay } from "./overlay";

const GROUPS: Record<string, Record<string, string>> = {
  File: {
    "Open…": "Ctrl+O",
    "Open folder…": "Ctrl+Shift+O",
    "Quick open…": "Ctrl+K",
    "Close document": "Ctrl+F4",
    "Print…": "Ctrl+P",
    "Export as PDF…": "Ctrl+Shift+E",
    "Export as Word…": "Ctrl+Shift+W",
    "Save as HTML…": "Ctrl+Shift+H",
  },
  View: {
    "Toggle theme": "Alt+T",
    "Toggle focus mode": "Ctrl+D",
    Reload: "Alt+R",
    "Bigger text": "Ctrl+=",
    "Smaller text": "Ctrl+-",
    "Reset text size": "Ctrl+0",
    "Toggle fullscreen": "F11 / Alt+Enter",
    "Toggle outline": "Alt+O",
    "Toggle Git diff": "Ctrl+Shift+D",
    "Toggle verification layer": "Ctrl+Shift+V",
    "Toggle metadata card": "Ctrl+Shift+M",
    "Toggle line numbers": "Ctrl+Shift+L",
    "Open split view": "Ctrl+Alt+S",
  },
  Go: { Back: "Alt+←", Forward: "Alt+→", "Next heading": "]", "Previous heading": "[" },
  Images: { "Previous / next image": "← / →" },
  Find: {
    "Find in document": "Ctrl+F",
    "Search workspace": "Ctrl+Shift+F",
    "Next match": "Enter",
    "Previous match": "Shift+Enter",
    "Close find": "Esc",
  },
  General: { "Show this overlay": "?", "Close overlays": "Esc" },
};

const overlay = new Overlay(region("#shortcut-overlay"));
const panel = region(".shortcut-panel");

function row([label, keys]: [string, string]): HTMLElement {
  // Splitting on a captured separator leaves the keys at the even places.
  const pieces = keys.split(/(\+| \/ )/).map((text, at) => (at % 2 ? text : el("kbd", {}, text)));
  return el("div", { class: "shortcut-row" }, el("span", {}, label), el("span", {}, pieces));
}

function group([name, rows]: [string, Record<string, string>]): HTMLElement {
  const heading = el("h3", {}, name);
  return el("section", { class: "shortcut-group" }, heading, Object.entries(rows).map(row));
}

/** The body's own overflow while the overlay is shown. */
let overflowBefore = "";

export function showShortcutOverlay(): void {
  if (overlay.isOpen) return;
  overflowBefore = document.body.style.overflow;
  document.body.style.overflow = "hidden";
  overlay.open(panel);
}

function hideShortcutOverlay(): void {
  if (!overlay.isOpen) return;
  overlay.close();
  document.body.style.overflow = overflowBefore;
  overflowBefore = "";
}

function toggleOnQuestionMark(event: KeyboardEvent): void {
  if (event.key !== "?" || event.ctrlKey || event.altKey || event.metaKey) return;
  if (!overlay.isOpen && isTextField(event.target)) return;
  event.preventDefault();
  if (overlay.isOpen) hideShortcutOverlay();
  else showShortcutOverlay();
}

export function initShortcutOverlay(): void {
  region(".shortcut-footer").before(...Object.entries(GROUPS).map(group));
  window.addEventListener("keydown", toggleOnQuestionMark);
  onKeysWhile(() => overlay.isOpen, { Escape: hideShortcutOverlay });
  overlay.onBackdrop("click", hideShortcutOverlay);
}
