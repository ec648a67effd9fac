import { el, onUserToggle } from "../../base/dom";
import { readFlag, readRecord, writeFlag, writeRecordMember } from "../../base/settings";
import { plural } from "../../base/text";
import type { FrontMatterSplit } from "./split";
import { fieldList } from "./values";

const SHOWN_SETTING = "showMetadata";
const FOLD_SETTING = "frontmatter-fold";
const MOST_FIELDS_SHOWN_OPEN = 5;

export const isMetadataShown = () => readFlag(SHOWN_SETTING);
export const setMetadataShown = (shown: boolean) => writeFlag(SHOWN_SETTING, shown);

interface CardSource extends Omit<FrontMatterSplit, "body"> {
  path: string;
  visible: boolean;
}

function card(title: string, count: string | null, body: HTMLElement): HTMLDetailsElement {
  return el(
    "details",
    { class: "fm-card" },
    el(
      "summary",
      { class: "fm-summary" },
      el("span", { class: "fm-chevron", "aria-hidden": "true" }),
      el("span", { class: "fm-title" }, title),
      count && el("span", { class: "fm-count" }, count),
    ),
    el("div", { class: "fm-body" }, body),
  );
}

function errorCard(error: string): HTMLElement {
  const details = card("Invalid front-matter", null, el("p", { class: "fm-error-note" }, error));
  details.classList.add("fm-card-error");
  details.open = true;
  return details;
}

/** An error is always shown, whatever `visible` says. */
export function buildFrontMatterCard({ data, error, path, visible }: CardSource) {
  if (error) return errorCard(error);
  const count = Object.keys(data ?? {}).length;
  if (!visible || !data || count === 0) return null;

  const details = card("Metadata", plural(count, "field"), fieldList(data));
  const stored = readRecord(FOLD_SETTING)[path];
  details.open = stored === undefined ? count <= MOST_FIELDS_SHOWN_OPEN : stored === "open";
  onUserToggle(details, (open) => {
    if (path) writeRecordMember(FOLD_SETTING, path, open ? "open" : "collapsed");
  });
  return details;
}
