#version 150
// The highlight range is in device pixels of the window, both ends included.

uniform vec4 color;
uniform vec4 highlightColor;
uniform vec2 highlightRange;
out vec4 fragColor;

void main()
{
    if (gl_FragCoord.x >= highlightRange.x && gl_FragCoord.x <= highlightRange.y)
        fragColor = highlightColor;
    else
        fragColor = color;
}
