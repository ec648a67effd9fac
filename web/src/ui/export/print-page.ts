// What the hidden export window runs: it shows one document and reports when that is done.

import { imageSettled, nextFrame, region } from "../../base/dom";
import { parentFolderOf } from "../../base/file-name";
import { printReady, readTextFile, takePrintJob } from "../../host/commands";
import { renderPane } from "../../render/pane";

const LONGEST_WAIT_MS = 5000;

function waitAtMost(promise: Promise<unknown>, limitMs: number, label: string): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      console.warn(`[pdf-export] timeout: ${label}`);
      resolve();
    }, limitMs);
    void promise.then(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}

function waitForImages(): Promise<unknown> {
  return Promise.all(
    Array.from(document.images, (image) =>
      waitAtMost(imageSettled(image), LONGEST_WAIT_MS, `image ${image.src.slice(-60)}`),
    ),
  );
}

async function showJob(): Promise<void> {
  const path = await takePrintJob();
  if (!path) throw new Error("take_print_job returned no path");
  const file = await readTextFile(path);
  const opened = { ...file, id: "pdf-export", root: parentFolderOf(file.path), savedScroll: null };
  const pane = { document: opened, error: null, history: { back: [], forward: [] } };
  await renderPane(pane, region("#content"));
  // Fonts only begin to load once a layout has asked for them.
  await nextFrame();
  await waitAtMost(document.fonts.ready, LONGEST_WAIT_MS, "fonts.ready");
  await waitForImages();
  await nextFrame();
}

/** Always ends in the ready report, so that a failure here never leaves the export waiting. */
export async function bootstrapPrintPage(): Promise<void> {
  let failure: string | undefined;
  try {
    await showJob();
  } catch (error) {
    console.error("[pdf-export] bootstrap failed:", error);
    failure = String(error);
  }
  await printReady(failure).catch((error) =>
    console.error("[pdf-export] print_ready invoke failed:", error),
  );
}
