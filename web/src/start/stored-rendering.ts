// The host may put the first document's stored rendering into the pane, hidden, to be on screen
// before the modules have run. It is shown only under the settings that it was made with. This
// runs as a file of its own because the page lets no inline script run.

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

function currentLook() {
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

// The host has put the blocks that were in view between spacers as tall as the rest, so the
// saved offset lands where the reader left. They are right only in a window of that size.
function showStoredRendering(data) {
  const { path, look, layout, scroll, digest } = JSON.parse(data.textContent);
  const article = data.previousElementSibling;
  data.remove();
  const measured = look === currentLook() && JSON.parse(layout);
  if (measured?.width !== innerWidth || measured.height !== innerHeight) return article.remove();
  document.documentElement.dataset.theme = measured.theme;
  document.documentElement.style.cssText = measured.style;
  article.hidden = false;
  globalThis.storedRendering = { path, article, digest };
  performance.mark("stored-rendering");
  holdScroll(article, scroll);
}

// The rendering's images have no size until they load, and the reader's place moves as they come:
// it is brought back each time the article's height changes, until the reader scrolls or the
// page's own rendering takes its place.
function holdScroll(article, scroll) {
  const pane = article.parentElement;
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

{
  const stored = document.getElementById("stored-rendering");
  if (stored) showStoredRendering(stored);
  document.currentScript.remove();
}
