// Math that is laid out before its fonts have loaded is laid out again as each of them comes: for
// a formula of 100 KB, that held the page for a second each time.

let loading: Promise<unknown> | null = null;

/** Whether some HTML holds typeset math. */
export const holdsMath = (html: string) => html.includes('class="katex');

/** Until the math fonts have loaded, or failed to; they load once for the page's whole life. */
export function mathFontsLoaded(): Promise<unknown> {
  loading ??= Promise.all(
    Array.from(document.fonts)
      .filter((face) => face.family.replace(/"/g, "").startsWith("KaTeX_"))
      .map((face) => face.load().catch(() => {})),
  );
  return loading;
}
