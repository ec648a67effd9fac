import { closest, region } from "../base/dom";
import { getVersion } from "../host/shell";

const dialog = region<HTMLDialogElement>("#about-dialog");

let isInitialised = false;

export function showAboutDialog(): void {
  if (!dialog.open) dialog.showModal();
}

function closeAboutDialog(event: Event): void {
  event.preventDefault();
  dialog.close();
}

export async function initAboutDialog(): Promise<void> {
  if (isInitialised) return;
  isInitialised = true;
  dialog.addEventListener("cancel", closeAboutDialog);
  dialog.addEventListener("click", (event) => {
    if (closest(event.target, '[data-action="close"]')) closeAboutDialog(event);
  });
  try {
    region(".about-dialog__version-number").textContent = await getVersion();
  } catch (error) {
    console.warn("getVersion failed:", error);
  }
}
