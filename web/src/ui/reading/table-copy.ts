// A long table is shown as tables of a few hundred rows (see render/markdown/table-slices.ts).
// WebKit copies a selection that ends in another table than the one it starts in up to the end of
// that table: from one slice into the next, it took all the rest of the next. Such a selection is
// copied as it stands, its rows as the one table that they are.

const SLICE = ".od-table-slice";

const sliceOf = (node: Node): Element | null =>
  (node instanceof Element ? node : node.parentElement)?.closest(SLICE) ?? null;

/** The rows of the slices in what was copied, in the first of their tables. */
function joinSlices(copied: Element): void {
  const [first, ...rest] = copied.querySelectorAll(`${SLICE} > table`);
  const body = first?.querySelector("tbody:last-of-type");
  for (const table of rest) {
    for (const rows of table.querySelectorAll("tbody")) body?.append(...rows.childNodes);
    table.closest(SLICE)?.remove();
  }
}

function copySelection(event: ClipboardEvent): void {
  const selection = getSelection();
  if (selection?.rangeCount !== 1 || !event.clipboardData) return;
  const range = selection.getRangeAt(0);
  const end = sliceOf(range.endContainer);
  if (!end || sliceOf(range.startContainer) === end) return;
  const copied = document.createElement("div");
  copied.append(range.cloneContents());
  joinSlices(copied);
  event.clipboardData.setData("text/plain", selection.toString());
  event.clipboardData.setData("text/html", copied.innerHTML);
  event.preventDefault();
}

export function initTableCopy(): void {
  document.addEventListener("copy", copySelection);
}
