import { imageSettled } from "../../../base/dom";
import { fileName, parentFolderOf } from "../../../base/file-name";
import { assetPath, isAssetUrl } from "../../../host/bridge";
import type { Image as DocxImage } from "../../../host/docx-model";
import { safeImageSources } from "../../../render/images";
import { plainTarget, resolveTarget } from "../../../render/links";
import { fetchImage, isWebAddress } from "../fetch-image";

const UNKNOWN_SIZE = { width: 400, height: 300 };

export function imageExtension(source: string): string {
  const named = /\.(png|jpe?g|gif|svg)(?:\?|#|$)/i.exec(source)?.[1]?.toLowerCase();
  if (named) return named === "jpg" ? "jpeg" : named;
  const subtype = /^data:image\/([a-z+]+)/i.exec(source)?.[1];
  return subtype === "svg+xml" ? "svg" : (subtype ?? "png");
}

/** How a notice names an image: a file by its path, anything else by its address. */
function imageName(source: string): string {
  if (isAssetUrl(source)) return assetPath(source);
  return source.startsWith("data:") ? `${source.slice(0, 24)}…` : source;
}

const unexported = (name: string, why: string) => `Couldn't export the image ${name}: ${why}`;

async function imageBytes(source: string): Promise<Blob> {
  try {
    return await fetchImage(source);
  } catch (reason) {
    const why = typeof reason === "string" ? reason : "it could not be read";
    throw unexported(imageName(source), why);
  }
}

/** The path of a local image whose folder is among the document's but which isn't there. */
async function missingImage(source: string, root: string): Promise<string | null> {
  const plain = plainTarget(source);
  const folder = await resolveTarget(parentFolderOf(plain) || ".", root);
  return folder && `${folder}/${fileName(plain)}`;
}

/**
 * The images' sources as a pane gets them. A local image that has gone, since the document was
 * opened say, would go in as its description without a word, so a notice for it goes in `unread`.
 */
export async function exportedImageSources(
  sources: string[],
  root: string,
  unread: string[],
): Promise<string[]> {
  const safe = await safeImageSources(sources, root);
  const missing = await Promise.all(
    sources.map((source, index) => (source && !safe[index] ? missingImage(source, root) : null)),
  );
  for (const path of missing) if (path) unread.push(unexported(path, "file not found"));
  return safe;
}

/** The size is measured on the very bytes that are embedded. */
export async function loadImage(source: string): Promise<DocxImage> {
  const blob = await imageBytes(source);
  const picture = new Image();
  picture.src = URL.createObjectURL(blob);
  await imageSettled(picture);
  URL.revokeObjectURL(picture.src);
  return {
    bytes: Array.from(new Uint8Array(await blob.arrayBuffer())),
    // A web address often names no type, or another than the server sends.
    ext: imageExtension(isWebAddress(source) && blob.type ? `data:${blob.type}` : source),
    pxWidth: picture.naturalWidth || UNKNOWN_SIZE.width,
    pxHeight: picture.naturalHeight || UNKNOWN_SIZE.height,
  };
}
