/** Takes a call as JSON text and answers with JSON text. */
interface Channel {
  postMessage(message: string): Promise<string>;
}

declare global {
  /** The main window's web view offers the channel here… */
  var webkit: { messageHandlers: { ondrel: Channel } } | undefined;
  /** …and the export window's here. */
  var ondrelChannel: Channel | undefined;
}

// Taken before any document is shown: a heading's id also becomes a global name.
const channel = globalThis.ondrelChannel ?? globalThis.webkit?.messageHandlers.ondrel;

const ASSET_PREFIX = "/file/";

/**
 * JSON.stringify escapes half a surrogate pair, and the host would refuse the whole call. Most
 * calls have none, and are spared the copy: for a rendering kept of a long document, tens of MB.
 */
function withoutLoneSurrogates(json: string): string {
  if (!/\\ud[89a-f]/.test(json)) return json;
  return json.replace(/\\(?:\\|ud[89a-f]..)/g, (found) => (found === "\\\\" ? found : "\ufffd"));
}

/** Rejects with the host's error, which is always one text. */
export async function invokeCommand<Value>(command: string, args: object = {}): Promise<Value> {
  if (!channel) throw new Error("The page is running without its host.");
  const message = withoutLoneSurrogates(JSON.stringify({ command, arguments: args }));
  const reply: { value: Value } | { error: string } = JSON.parse(
    await channel.postMessage(message),
  );
  if ("error" in reply) throw reply.error;
  return reply.value;
}

/** Resolves with a function that stops listening. The host holds events back until this call. */
export async function listenEvent<Payload>(
  event: string,
  handler: (payload: Payload) => unknown,
): Promise<() => void> {
  const listener = (delivered: Event) => handler((delivered as CustomEvent<Payload>).detail);
  window.addEventListener(event, listener);
  await invokeCommand("shell:listen", { event });
  return () => window.removeEventListener(event, listener);
}

/** The address under which the host serves the file at an absolute path. */
export function toAssetUrl(path: string): string {
  return ASSET_PREFIX + encodeURIComponent(path);
}

export function isAssetUrl(url: string): boolean {
  return url.startsWith(ASSET_PREFIX);
}

/** The absolute path that an asset URL serves. */
export function assetPath(url: string): string {
  return decodeURIComponent(url.slice(ASSET_PREFIX.length));
}
