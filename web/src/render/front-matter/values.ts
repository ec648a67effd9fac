import { el } from "../../base/dom";
import { isRecord } from "../../base/settings";

const LINK = /^(?:https?:\/\/|mailto:)\S+$/i;
const DATE = /^\d{4}-\d{2}-\d{2}/;

const span = (className: string, content: Node | string) =>
  el("span", { class: className }, content);

function link(href: string): HTMLElement {
  return el("a", { class: "fm-link", href, rel: "noopener noreferrer" }, href);
}

function chip(item: unknown): HTMLElement {
  if (item === null) return span("fm-chip fm-null", "—");
  if (typeof item === "string" && LINK.test(item)) return span("fm-chip", link(item));
  return span("fm-chip", typeof item === "object" ? JSON.stringify(item) : String(item));
}

function textValue(text: string): HTMLElement {
  if (LINK.test(text)) return link(text);
  const date = DATE.exec(text);
  return date ? span("fm-date", date[0]) : span("fm-string", text);
}

function valueElement(value: unknown): HTMLElement {
  if (value === null) return span("fm-value-null", "—");
  if (value === true) return span("fm-bool fm-bool-yes", "✓ Yes");
  if (value === false) return span("fm-bool fm-bool-no", "✕ No");
  if (typeof value === "number") return span("fm-number", String(value));
  if (typeof value === "string") return textValue(value);
  if (Array.isArray(value)) {
    const chips = value.length > 0 ? value.map(chip) : span("fm-value-null", "(empty)");
    return el("div", { class: "fm-array" }, chips);
  }
  if (isRecord(value)) return fieldList(value, "fm-list fm-list-nested");
  return el("span", {}, String(value));
}

/** Built from elements and text nodes only, because the card is not sanitised. */
export function fieldList(fields: Record<string, unknown>, className = "fm-list"): HTMLElement {
  const rows = Object.entries(fields).flatMap(([key, value]) => [
    el("dt", { class: "fm-key" }, key),
    el("dd", { class: "fm-value" }, valueElement(value)),
  ]);
  return el("dl", { class: className }, rows);
}
