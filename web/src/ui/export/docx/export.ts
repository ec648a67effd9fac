import { fileName } from "../../../base/file-name";
import { saveDocx } from "../../../host/commands";
import type { Payload } from "../../../host/docx-model";
import { getActiveDocument } from "../../../host/store";
import type { OpenedDocument } from "../../../host/types";
import { splitFrontMatter } from "../../../render/front-matter/split";
import { showErrorNotice, showNotice } from "../../../render/notice";
import type { Question } from "../../../worker/messages";
import { WorkerJob } from "../../../worker/worker-job";
import { NO_DOCUMENT_NOTICE, suggestedName } from "../names";
import { exportedImageSources, loadImage } from "./images";

const UNFINISHED = "The document could not be made ready for Word.";

/**
 * The document's blocks, made in the parser's worker: parsing 10 MB in the page held it for a
 * second. Null for a document with nothing in it.
 */
async function buildDocxPayload({ content, root, path }: OpenedDocument): Promise<Payload | null> {
  const unread: string[] = [];
  const answers = async (question: Question) =>
    question.kind === "image-sources" ? exportedImageSources(question.sources, root, unread) : null;
  const job = new WorkerJob(
    { kind: "word", text: splitFrontMatter(content).body },
    answers,
    () => true,
  );
  try {
    for (;;) {
      const message = await job.next();
      if (typeof message === "string" || message.kind === "done") throw new Error(UNFINISHED);
      if (message.kind === "failed") throw new Error(message.message);
      if (message.kind !== "word") continue;
      if (message.isEmpty) return null;
      if (unread[0]) throw unread[0];
      const { blocks, hyperlinks, imageSources } = message;
      const images = await Promise.all(imageSources.map(loadImage));
      return { blocks, hyperlinks, images, suggestedName: suggestedName(path, "docx") };
    }
  } finally {
    job.finish();
  }
}

export async function exportAsWord(): Promise<void> {
  const document = getActiveDocument();
  if (!document) return showNotice(NO_DOCUMENT_NOTICE);
  try {
    const payload = await buildDocxPayload(document);
    if (!payload) return showNotice(NO_DOCUMENT_NOTICE);
    const path = await saveDocx(payload);
    if (path) showNotice(`Saved as ${fileName(path)}`);
  } catch (error) {
    showErrorNotice(error);
  }
}
