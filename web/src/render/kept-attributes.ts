const HEADING = /^h[1-6]$/;
const SLUG = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
/** Addresses that a click answers with the blocked-protocol notice, rather than a dead link. */
const REFUSED_ADDRESS = /^(?:file:|[a-z]:)/i;

/**
 * The attributes that the sanitiser keeps whatever its own rules say. A heading's slug may name a
 * property of the document ("title", "links"), but a heading can't stand in for one: only forms,
 * images and embedded objects can. Every other element keeps the guard against clobbering.
 */
export function isKeptAsGiven(element: string, attribute: string, value: string): boolean {
  if (attribute === "id") return HEADING.test(element) && SLUG.test(value);
  return attribute === "href" && element === "a" && REFUSED_ADDRESS.test(value);
}
