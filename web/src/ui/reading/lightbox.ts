import { closest, region } from "../../base/dom";
import { onKeysWhile } from "../input";
import { Overlay } from "../overlay";
import { onRendered, paneContainer } from "../panes";

const overlay = new Overlay(region("#lightbox"));
const largeImage = region<HTMLImageElement>("#lightbox-image");
const closeButton = region("#lightbox-close");
const counter = region("#lightbox-counter");
const sides = [
  { step: -1, name: "prev" },
  { step: 1, name: "next" },
].map(({ step, name }) => ({
  step,
  button: region<HTMLButtonElement>(`#lightbox-${name}`),
  zone: region(`#lightbox-${name}-zone`),
}));

let images: HTMLImageElement[] = [];
let current = 0;

function updateNavigation(): void {
  const isAlone = images.length <= 1;
  counter.hidden = isAlone;
  counter.textContent = isAlone ? "" : `${current + 1} / ${images.length}`;
  for (const { step, button, zone } of sides) {
    button.hidden = isAlone;
    zone.hidden = isAlone;
    button.disabled = !images[current + step];
    zone.classList.toggle("is-disabled", button.disabled);
  }
}

function show(index: number): void {
  const image = images[index];
  if (!image) return;
  current = index;
  largeImage.style.opacity = "0";
  largeImage.src = image.currentSrc || image.src;
  largeImage.alt = image.alt;
  requestAnimationFrame(() => {
    largeImage.style.opacity = "1";
  });
  updateNavigation();
}

function openOnClickedImage(event: MouseEvent): void {
  const image = closest<HTMLImageElement>(event.target, "img");
  if (!image) return;
  // An image inside a link opens here instead of following it.
  event.preventDefault();
  event.stopPropagation();
  images = [...paneContainer("primary").querySelectorAll("img")];
  show(images.indexOf(image));
  overlay.open(closeButton);
}

function close(): void {
  overlay.close();
  images = [];
  current = 0;
  largeImage.removeAttribute("src");
  updateNavigation();
}

export function initLightbox(): void {
  paneContainer("primary").addEventListener("click", openOnClickedImage, { capture: true });
  for (const { step, button, zone } of sides) {
    button.addEventListener("click", () => show(current + step));
    zone.addEventListener("click", () => show(current + step));
  }
  onKeysWhile(() => overlay.isOpen, {
    ArrowLeft: () => show(current - 1),
    ArrowRight: () => show(current + 1),
    Escape: close,
  });
  overlay.onBackdrop("click", close);
  closeButton.addEventListener("click", close);
  onRendered("primary", close);
}
