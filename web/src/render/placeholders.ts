import { el } from "../base/dom";

function placeholder(kind: string, ...lines: HTMLElement[]): HTMLElement {
  return el("div", { class: `state state-${kind}` }, el("div", { class: "state-inner" }, lines));
}

export function errorView(message: string): HTMLElement {
  return placeholder("error", el("p", { class: "state-hint" }, message));
}

export function emptyView(): HTMLElement {
  const keys = [el("kbd", {}, "Ctrl"), "+", el("kbd", {}, "O")];
  return placeholder(
    "empty",
    el("p", { class: "state-title" }, "Open a Markdown file"),
    el("p", { class: "state-hint" }, "Drop it here or press ", keys),
  );
}
