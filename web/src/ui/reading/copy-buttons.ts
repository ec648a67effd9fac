import { closest, el } from "../../base/dom";
import { wrapCode } from "../../render/assemble";
import { onRendered, paneArticle, paneContainer } from "../panes";
import { resetLater } from "./feedback";

const FEEDBACK_MS = 2000;

const LOOKS = {
  ready: { text: "Copy", label: "Copy code" },
  copied: { text: "✓ Copied", label: "Code copied" },
  failed: { text: "Copy failed", label: "Copy failed" },
};

function setLook(button: HTMLElement, look: keyof typeof LOOKS): void {
  button.textContent = LOOKS[look].text;
  button.setAttribute("aria-label", LOOKS[look].label);
  button.classList.toggle("copied", look === "copied");
}

function copyButton(): HTMLElement {
  const button = el("button", { type: "button", class: "copy-code-button" });
  setLook(button, "ready");
  return button;
}

/**
 * Code from the document comes in its wrapper already, which only lacks the button. What a diagram
 * that failed shows of its source is put in one here.
 */
function wrapCodeBlocks(): void {
  const pane = paneContainer("primary");
  const article = paneArticle("primary");
  if (article) wrapCode(article);
  for (const wrapper of pane.querySelectorAll(".code-block-wrap:not(:has(> .copy-code-button))")) {
    wrapper.append(copyButton());
  }
}

async function copyClickedBlock(event: MouseEvent): Promise<void> {
  const button = closest(event.target, ".copy-code-button");
  if (!button) return;
  event.preventDefault();
  event.stopPropagation();
  try {
    await navigator.clipboard.writeText(button.previousElementSibling?.textContent ?? "");
    setLook(button, "copied");
  } catch {
    setLook(button, "failed");
  }
  resetLater(button, FEEDBACK_MS, () => setLook(button, "ready"));
}

export function initCopyButtons(): void {
  onRendered("primary", wrapCodeBlocks);
  paneContainer("primary").addEventListener("click", copyClickedBlock);
}
