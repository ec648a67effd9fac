// The host may put the first document's stored rendering into the page, to be on screen before
// the modules have run. It comes as text, and goes into the pane only once the sanitiser of a
// fresh render has been through it, and only under the settings that it was made with. This runs
// as a classic script of its own, before the modules, because the page lets no inline script run.

import { sanitizeHtml } from "../render/sanitize";

const LOOK_SETTINGS = [
  "theme",
  "typography",
  "showMetadata",
  "frontmatter-fold",
  "section-fold",
  "callout-fold",
  "workspace-root",
  "sidebar-visible",
];

interface Stored {
  path: string;
  look: string;
  layout: string;
  /** The blocks that were in view, between spacers as tall as the rest, as markup. */
  article: string;
  scroll: number;
  digest: string;
}

interface Measured {
  width: number;
  height: number;
  theme: string;
  style: string;
  /** Each block's top and bottom, and its margins. */
  boxes: number[][];
}

function currentLook(): string {
  try {
    const dark = matchMedia("(prefers-color-scheme: dark)").matches;
    return JSON.stringify([
      dark,
      ...LOOK_SETTINGS.map((name) => localStorage.getItem(`ondrel.${name}`)),
    ]);
  } catch {
    return "";
  }
}

// The spacers make the saved offset land where the reader left. They are right only in a window
// of that size.
function showStoredRendering(data: HTMLElement): void {
  const {
    path,
    look,
    layout,
    article: markup,
    scroll,
    digest,
  } = JSON.parse(data.textContent ?? "") as Stored;
  const pane = data.parentElement;
  data.remove();
  const measured = look === currentLook() && (JSON.parse(layout) as Measured);
  if (!pane || !measured || measured.width !== innerWidth || measured.height !== innerHeight) {
    return;
  }
  const article = document.createElement("article");
  article.className = "markdown-body";
  article.append(sanitizeHtml(markup));
  pane.prepend(article);
  document.documentElement.dataset.theme = measured.theme;
  document.documentElement.style.cssText = measured.style;
  // The page's own rendering gives its blocks these heights until it has laid them out.
  const heights = measured.boxes.map(([top = 0, bottom = 0]) => bottom - top);
  globalThis.storedRendering = { path, article, digest, heights };
  performance.mark("stored-rendering");
  holdScroll(article, scroll);
}

// The rendering's images have no size until they load, and the reader's place moves as they come:
// it is brought back each time the article's height changes, until the reader scrolls or the
// page's own rendering takes its place.
function holdScroll(article: HTMLElement, scroll: number): void {
  const pane = article.parentElement as HTMLElement;
  const resizes = new ResizeObserver(() => {
    if (globalThis.storedRendering?.article === article) pane.scrollTop = scroll;
    else resizes.disconnect();
  });
  resizes.observe(article);
  for (const type of ["keydown", "wheel", "mousedown", "touchstart"]) {
    pane.addEventListener(type, () => resizes.disconnect(), { once: true, passive: true });
  }
  pane.scrollTop = scroll;
}

// The page's modules key the renderings that they keep by the same look.
globalThis.currentLook = currentLook;
{
  const stored = document.getElementById("stored-rendering");
  if (stored) showStoredRendering(stored);
  document.currentScript?.remove();
}
