import { toAssetUrl } from "../host/bridge";
import { resolveTarget } from "./links";
import { replaceImageSources, type Token } from "./markdown/tokens";

/** Sources that can't be a way to the host's asset URLs. */
function isRemoteOrInline(source: string): boolean {
  return /^(?:https?:\/\/[^/\\\s]|data:)/i.test(source);
}

/**
 * What an image's source may be in the page. A local file is reached only through the host's
 * check that it lies inside `root`; any other local source becomes empty.
 */
export async function safeImageSource(source: string, root: string): Promise<string> {
  if (!source || isRemoteOrInline(source)) return source;
  const path = await resolveTarget(source, root);
  return path ? toAssetUrl(path) : "";
}

/** What a worker that asks about the images of a text under `root` is answered. */
export const safeImageSources = (sources: string[], root: string): Promise<string[]> =>
  Promise.all(sources.map((source) => safeImageSource(source, root)));

export const resolveImageSources = (tokens: Token[], root: string): Promise<void> =>
  replaceImageSources(tokens, (sources) => safeImageSources(sources, root));
