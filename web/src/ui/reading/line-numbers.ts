import { readFlag, writeFlag } from "../../base/settings";

/** Both the setting's name and the body's class. The stylesheet does the rest. */
const NAME = "line-numbers-on";

export function toggleLineNumbers(): void {
  writeFlag(NAME, document.body.classList.toggle(NAME));
}

export function initLineNumbers(): void {
  document.body.classList.toggle(NAME, readFlag(NAME));
}
