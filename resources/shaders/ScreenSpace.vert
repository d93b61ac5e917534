#version 150
// Positions in pixels of the layer's box, y downwards.

in vec2 posIn;
uniform float screenWidth;
uniform float screenHeight;

void main()
{
    gl_Position = vec4(2.0 * posIn.x / screenWidth - 1.0, 1.0 - 2.0 * posIn.y / screenHeight, 0.0, 1.0);
}
