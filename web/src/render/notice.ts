import { Timer } from "../base/timer";
import { friendlyErrorMessage } from "./errors";

const hide = new Timer();

/** Shows a line of text for a while. A later notice replaces it. */
export function showNotice(text: string, durationMs = 4000): void {
  const notice = document.querySelector<HTMLElement>("body > #notice");
  if (!notice) return;
  notice.textContent = text;
  notice.hidden = false;
  hide.start(durationMs, () => {
    notice.hidden = true;
  });
}

export function showErrorNotice(error: unknown): void {
  showNotice(friendlyErrorMessage(error));
}
