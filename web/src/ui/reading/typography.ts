import { closest, flushStyles, region } from "../../base/dom";
import { readRecord, writeSetting } from "../../base/settings";
import { Timer } from "../../base/timer";
import { availableFonts } from "../fonts";
import { onKeysWhile } from "../input";
import { pinReadingHud, unpinReadingHud } from "./hud";
import {
  LARGEST_DELTA,
  readingVariables,
  steppedDelta,
  typographyFrom,
} from "./typography-settings";

const SETTING = "typography";
const FADE_OUT_MS = 150;

const toggleButton = region("#typography-toggle");
const popover = region("#typography-popover");
const fadeOut = new Timer();

let settings = typographyFrom({});

function apply(fields: Parameters<typeof typographyFrom>[0]): void {
  settings = typographyFrom(fields);
  const variables = readingVariables(settings);
  variables["--reading-font-family"] = availableFonts(variables["--reading-font-family"]);
  for (const [name, value] of Object.entries(variables)) {
    document.documentElement.style.setProperty(name, value);
  }
  for (const button of popover.querySelectorAll("button")) {
    const { preset, family, step } = button.dataset;
    if (preset) button.dataset.active = String(preset === settings.preset);
    if (family) button.dataset.active = String(family === settings.family);
    if (step) button.disabled = settings.delta * Number(step) >= LARGEST_DELTA;
  }
  writeSetting(SETTING, JSON.stringify(settings));
}

function stepSize(direction: number): void {
  apply({ ...settings, delta: steppedDelta(settings.delta, direction) });
}

export function applyZoomAction(id: "zoom-in" | "zoom-out" | "zoom-reset"): void {
  if (id === "zoom-reset") apply({ ...settings, delta: 0 });
  else stepSize(id === "zoom-in" ? 1 : -1);
}

const isOpen = () => popover.classList.contains("open");

function openPopover(): void {
  fadeOut.cancel();
  pinReadingHud();
  popover.hidden = false;
  flushStyles(popover);
  popover.classList.add("open");
  document.addEventListener("click", closeOnOutsideClick, { capture: true });
}

function closePopover(): void {
  popover.classList.remove("open");
  fadeOut.start(FADE_OUT_MS, () => {
    popover.hidden = true;
  });
  document.removeEventListener("click", closeOnOutsideClick, { capture: true });
  unpinReadingHud();
}

function closeOnOutsideClick(event: MouseEvent): void {
  const path = event.composedPath();
  if (!path.includes(popover) && !path.includes(toggleButton)) closePopover();
}

function handleChoice({ target }: MouseEvent): void {
  const button = closest(target, "button");
  if (!button) return;
  const { preset, family, step } = button.dataset;
  if (preset) apply({ ...settings, preset });
  if (family) apply({ ...settings, family });
  if (step) stepSize(Number(step));
  if (button.matches(".typo-reset-btn")) {
    apply({});
    closePopover();
  }
}

export function initTypography(): void {
  apply(readRecord(SETTING));
  toggleButton.addEventListener("click", () => (isOpen() ? closePopover() : openPopover()));
  popover.addEventListener("click", handleChoice);
  onKeysWhile(isOpen, { Escape: closePopover });
}
