// The page's font lists, without the families that the machine lacks. WebKit looked a missing
// family up again for every size and weight of text, which made the first style pass over a
// document take several times as long. A family that isn't there gives no glyphs, so the text
// looks the same.

/**
 * Keywords, which the engine maps to fonts itself, stay in every list. WebKit knows `ui-serif`,
 * `ui-monospace` and their like only on Apple's systems: here they are names that no font has.
 */
const KEYWORDS = new Set([
  "serif",
  "sans-serif",
  "monospace",
  "cursive",
  "fantasy",
  "math",
  "emoji",
  "fangsong",
  "system-ui",
]);

/** The lists that the stylesheets give the root, beside the reading font's. */
const LISTS = ["--interface-font", "--mono-font"];

/** The list without the families that aren't `installed`, whose names are in lower case. */
export function keepInstalled(list: string, installed: ReadonlySet<string>): string {
  const kept = list
    .split(",")
    .map((entry) => entry.trim())
    .filter((name) => {
      const isQuoted = /^(["']).*\1$/.test(name);
      if (!isQuoted && KEYWORDS.has(name.toLowerCase())) return true;
      return installed.has((isQuoted ? name.slice(1, -1) : name).toLowerCase());
    });
  return kept.length > 0 ? kept.join(", ") : list;
}

/** The families that the host has listed in the page; none where it hasn't. */
function listedFamilies(): ReadonlySet<string> | null {
  try {
    const names: unknown = JSON.parse(document.getElementById("font-families")?.textContent ?? "");
    return Array.isArray(names) ? new Set(names.map((name) => String(name).toLowerCase())) : null;
  } catch {
    return null;
  }
}

const installed = listedFamilies();

/** The list as it is where the host didn't say which families there are. */
export function availableFonts(list: string): string {
  return installed ? keepInstalled(list, installed) : list;
}

/**
 * Starts from the stylesheets' own lists each time: the root's style, which a stored rendering
 * brings back, holds the lists of a start when the desktop may have had other fonts.
 */
export function initFonts(): void {
  const root = document.documentElement;
  for (const name of LISTS) root.style.removeProperty(name);
  const style = getComputedStyle(root);
  for (const name of LISTS) {
    root.style.setProperty(name, availableFonts(style.getPropertyValue(name)));
  }
}
